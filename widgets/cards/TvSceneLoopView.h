#pragma once
// Scenery that scrolls by itself at a constant speed and ignores touches:
// a handful of elements of the fixed element size loop for ever.

#include "widgets/cards/TvEndlessStrip.h"

namespace tavrin {

class TvSceneLoopView : public TvEndlessStrip {
public:
    static TvSceneLoopView* create(const engine::Size& viewSize, engine::Node* container = nullptr);
    CORVEL_SCRIPT_OBJECT("TvSceneLoopView", TvScrollView);

    void insertElement(engine::Node* node, int zOrder) override { TvScrollView::insertElement(node, zOrder); }
    void touchBegan(TvEvent* event) override {}
    void touchMoved(TvEvent* event) override {}
    void touchEnded(TvEvent* event) override {}
    virtual void _moveElementOutOfSight(float dt);
    void reloadElements() { _moveElementOutOfSight(0); }
    // Points per second to the left (negative: to the right); replaces a
    // running loop, 0 stops it.
    void startLoop(float speed);

protected:
    TvSceneLoopView() = default;
};

}  // namespace tavrin
