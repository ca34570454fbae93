#pragma once
// Shows the part of a button drawn for its status: its children named
// "normal", "down", "select" and "grey" (missing ones are skipped; without
// "select" the down part shows when selected). The parts are held, so a
// script taking one off the button leaves nothing dangling.

#include "controls/button/TvButtonBaseHelper.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"

class TvButtonMultiPartHelper : public tavrin::TvButtonBaseHelper {
public:
    static TvButtonMultiPartHelper* create();
    CORVEL_SCRIPT_OBJECT("TvButtonMultiPartHelper", tavrin::TvButtonBaseHelper);

    void initWithButton(tavrin::TvBaseButton* button) override;
    void setButtonStatus(int status) override;

    engine::Node* getNormalPart() const { return m_pNormalPart.get(); }
    engine::Node* getDownPart() const { return m_pDownPart.get(); }
    engine::Node* getSelectPart() const { return m_pSelectPart.get(); }
    engine::Node* getGreyPart() const { return m_pGreyPart.get(); }

private:
    TvButtonMultiPartHelper() = default;
    engine::RefPtr<engine::Node> m_pNormalPart;
    engine::RefPtr<engine::Node> m_pDownPart;
    engine::RefPtr<engine::Node> m_pSelectPart;
    engine::RefPtr<engine::Node> m_pGreyPart;
};
