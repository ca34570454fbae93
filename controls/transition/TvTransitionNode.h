#pragma once
// A container that shows one child at a time and swaps it for another
// through a transition: the old child goes out, the new one comes in, and
// when both are done the old one is removed. The helpers decide how a
// child moves: the child's own transition helper when it is a TvBaseNode
// that has one, else the container's default in and out helpers (slides
// across the container's rectangle unless set). While a swap runs, the
// asynchronous sprite loader starts no sheet.
//
//   local stage = TvTransitionNode:create(CCRectMake(0, 0, 720, 480))
//   stage:addChild(menu, false)      -- shown at once
//   stage:addChild(shop, false)      -- menu slides out left, shop in from the right
//   stage:addChild(menu, true)       -- and back the other way

#include <climits>
#include <memory>

#include "controls/transition/TransitionLoaderPause.h"
#include "controls/transition/TvTransitionBaseHelper.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/node/TvBaseNode.h"

namespace tavrin {

class TvTransitionNode : public TvBaseNode {
public:
    static TvTransitionNode* create(const engine::Rect& rect);
    ~TvTransitionNode() override;
    CORVEL_SCRIPT_OBJECT("TvTransitionNode", TvBaseNode);

    // States of each direction.
    enum { kTransPending = 0, kTransRunning = 1, kTransDone = 2 };
    static constexpr int kNoValue = INT_MAX;

    virtual bool initWithRect(const engine::Rect& rect);
    // Helpers for children that have none of their own (counted).
    void setDefaultHelper(TvTransitionBaseHelper* inHelper, TvTransitionBaseHelper* outHelper);

    using TvBaseNode::addChild;
    // Swaps `node` in; a swap still running is finished first. Adding the
    // current or the incoming child again does nothing.
    virtual void addChild(engine::Node* node, bool reverse);
    virtual void addChild(engine::Node* node, int zOrder, bool reverse);
    virtual void addChild(engine::Node* node, int zOrder, int tag, bool reverse);
    // Finishes running transitions, then removes the node; it is forgotten
    // where it was the current or the incoming child.
    void removeChild(engine::Node* node, bool cleanup = true) override;
    using TvBaseNode::removeChild;

    void setRemoveCleanupType(bool cleanup) { m_bRemoveCleanup = cleanup; }
    // Finishes the running transitions at once (pending ones stay).
    void stopAllTransition();
    void setLuaAfterInCallback(int target, int handler);
    void setLuaAfterOutCallback(int target, int handler);

    void startTransIn();
    void startTransOut();
    void afterTransitionIn();
    void afterTransitionOut();
    void checkFinishTrans();
    void endUnfinishTransition();
    TvTransitionBaseHelper* getTransInHelper(engine::Node* node) const;
    TvTransitionBaseHelper* getTransOutHelper(engine::Node* node) const;

    engine::Node* getCurrentChild() const { return m_pCurrentChild; }
    engine::Node* getIncomingChild() const { return m_pIncomingChild; }
    int getTransInState() const { return m_nTransInState; }
    int getTransOutState() const { return m_nTransOutState; }
    const engine::Rect& getTransRect() const { return m_tTransRect; }

private:
    TvTransitionNode() = default;
    // The engine's addChild with the stored z-order and tag.
    void addIncomingDirectly();
    void callScript(TvLuaFunctionDelegate* delegate);
    TvTransitionNode* keepAlive();

    int m_nTransInState = kTransDone;
    int m_nTransOutState = kTransDone;
    bool m_bReverse = false;
    engine::Node* m_pCurrentChild = nullptr;   // a child: held by the node tree
    engine::Node* m_pIncomingChild = nullptr;  // likewise, once added
    engine::RefPtr<engine::Node> m_pIncomingHold;  // until it is added
    int m_nIncomingZOrder = kNoValue;
    int m_nIncomingTag = kNoValue;
    engine::Rect m_tTransRect;
    engine::RefPtr<TvTransitionBaseHelper> m_pDefaultInHelper;
    engine::RefPtr<TvTransitionBaseHelper> m_pDefaultOutHelper;
    // The helpers of the transitions running now.
    engine::RefPtr<TvTransitionBaseHelper> m_pRunningInHelper;
    engine::RefPtr<TvTransitionBaseHelper> m_pRunningOutHelper;
    engine::RefPtr<TvLuaFunctionDelegate> m_pLuaAfterInCallback;
    engine::RefPtr<TvLuaFunctionDelegate> m_pLuaAfterOutCallback;
    bool m_bRemoveCleanup = true;
    bool m_bQuiet = false;  // being destroyed: no script calls
    TransitionLoaderPause m_loaderPause;
    // Helpers may outlive the container: their callbacks check this.
    std::shared_ptr<TvTransitionNode*> m_pAlive = std::make_shared<TvTransitionNode*>(this);
};

}  // namespace tavrin
