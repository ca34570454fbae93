#pragma once
// The two-finger router: an all-touches layer that raises
// MUTITOUCH_EVENT_BEGIN / MOVE / END on its own dispatcher while exactly
// two fingers are down. Listeners read the fingers with getTouchFirst()
// and getTouchSecond(). Turned on and off with setTouchEnabled.

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"

namespace tavrin {

class TvBaseEventDispatcher;

class TvMutiTouchDelegate : public engine::Layer {
public:
    // Made on first call (touch disabled), autoreleased.
    static TvMutiTouchDelegate* instance();
    ~TvMutiTouchDelegate() override;
    bool init() override;
    void onEnter() override;
    CORVEL_SCRIPT_OBJECT("TvMutiTouchDelegate", engine::Layer);

    void registerWithTouchDispatcher() override;
    // Forgets the fingers: their ends will not be seen any more.
    void unregisterWithTouchDispatcher() override;

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::TouchEvent* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::TouchEvent* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::TouchEvent* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::TouchEvent* event) override;

    virtual void dispathMutiTouchEvent(int type, engine::Touch* touch, engine::TouchEvent* event);
    TvBaseEventDispatcher* getEventDispatcher();

    // Null unless at least two fingers are down.
    engine::Touch* getTouchFirst() const { return m_vTouches.size() >= 2 ? m_vTouches[0] : nullptr; }
    engine::Touch* getTouchSecond() const { return m_vTouches.size() >= 2 ? m_vTouches[1] : nullptr; }
    bool isTwoFingerActive() const { return m_bTwoFingers; }
    size_t getTouchCount() const { return m_vTouches.size(); }

protected:
    TvMutiTouchDelegate() = default;

private:
    std::vector<engine::Touch*> m_vTouches;  // not counted
    bool m_bTwoFingers = false;
    engine::RefPtr<TvBaseEventDispatcher> m_pEventDispatcher;
};

}  // namespace tavrin
