/*
 * Runs a swap as two states, one per direction, each moving from pending through running to done.
 * addChild records the incoming child and starts the outgoing one; the in-transition follows at
 * once or from afterTransitionOut, depending on the out helper's delay. Helpers report back
 * through callbacks to the after methods, and checkFinishTrans completes the swap once both states
 * are done. Cutting a swap short goes through the same after methods, so scripts are still told,
 * except during destruction.
 */
#include "controls/transition/TvTransitionNode.h"

#include "controls/transition/TvTransitionSlideHelper.h"
#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

TvTransitionNode* TvTransitionNode::create(const engine::Rect& rect) {
    auto* n = new TvTransitionNode();
    if (!n->initWithRect(rect)) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

TvTransitionNode::~TvTransitionNode() {
    // Set first, because it blocks script calls, new in-transitions and the self-reference in
    // keepAlive while the running transitions are wound up.
    m_bQuiet = true;
    stopAllTransition();
    m_loaderPause.release();
}

bool TvTransitionNode::initWithRect(const engine::Rect& rect) {
    if (!TvBaseNode::init()) return false;
    m_tTransRect = rect;
    setDefaultHelper(TvTransitionSlideHelper::create(rect), TvTransitionSlideHelper::create(rect));
    return true;
}

void TvTransitionNode::setDefaultHelper(TvTransitionBaseHelper* inHelper, TvTransitionBaseHelper* outHelper) {
    m_pDefaultInHelper = inHelper;
    m_pDefaultOutHelper = outHelper;
}

TvTransitionBaseHelper* TvTransitionNode::getTransInHelper(engine::Node* node) const {
    // A child's own helper serves both its entry and its exit. Anything that is not a
    // TvTransitionBaseHelper falls through to the default.
    if (auto* base = dynamic_cast<TvBaseNode*>(node))
        if (auto* own = dynamic_cast<TvTransitionBaseHelper*>(base->getTransitionHelper())) return own;
    return m_pDefaultInHelper.get();
}

TvTransitionBaseHelper* TvTransitionNode::getTransOutHelper(engine::Node* node) const {
    if (auto* base = dynamic_cast<TvBaseNode*>(node))
        if (auto* own = dynamic_cast<TvTransitionBaseHelper*>(base->getTransitionHelper())) return own;
    return m_pDefaultOutHelper.get();
}

void TvTransitionNode::addChild(engine::Node* node, bool reverse) { addChild(node, kNoValue, kNoValue, reverse); }

void TvTransitionNode::addChild(engine::Node* node, int zOrder, bool reverse) {
    addChild(node, zOrder, kNoValue, reverse);
}

void TvTransitionNode::addChild(engine::Node* node, int zOrder, int tag, bool reverse) {
    if (!node || node == m_pCurrentChild || node == m_pIncomingChild) return;
    // Finishing the previous swap can run scripts, which might release the node.
    engine::RefPtr<engine::Node> keep(node);
    endUnfinishTransition();
    if (node == m_pCurrentChild) return;  // it was the one coming in
    m_nIncomingZOrder = zOrder;
    m_nIncomingTag = tag;
    m_bReverse = reverse;
    m_nTransInState = kTransPending;
    m_nTransOutState = kTransPending;
    m_pIncomingChild = node;
    m_pIncomingHold = node;
    // With nothing to replace, the child appears at once: no helper runs and no after script is
    // called.
    if (!m_pCurrentChild) {
        m_nTransInState = kTransDone;
        m_nTransOutState = kTransDone;
        addIncomingDirectly();
        checkFinishTrans();
        return;
    }
    startTransOut();
    TvTransitionBaseHelper* out = m_pRunningOutHelper.get();
    // Starts both directions together unless the out helper asks for a delay. The base helper with
    // waiting on returns 0.5, so the in-transition is left to afterTransitionOut. The state test
    // covers an out-transition that has already finished and started it.
    if (m_nTransInState == kTransPending && (!out || out->getTransOutDelay() <= 0)) startTransIn();
}

void TvTransitionNode::addIncomingDirectly() {
    engine::Node* node = m_pIncomingChild;
    if (!node) return;
    // m_pIncomingHold keeps the node alive between its old parent and this one, which is why it is
    // cleared only at the end.
    if (node->getParent() && node->getParent() != this) node->removeFromParentAndCleanup(false);
    if (node->getParent() != this) {
        if (m_nIncomingZOrder == kNoValue) TvBaseNode::addChild(node);
        else if (m_nIncomingTag == kNoValue) TvBaseNode::addChild(node, m_nIncomingZOrder);
        else TvBaseNode::addChild(node, m_nIncomingZOrder, m_nIncomingTag);
    }
    m_pIncomingHold = nullptr;
}

void TvTransitionNode::startTransOut() {
    TvTransitionBaseHelper* helper = getTransOutHelper(m_pCurrentChild);
    m_nTransOutState = kTransRunning;
    m_pRunningOutHelper = helper;
    if (!helper) {
        afterTransitionOut();
        return;
    }
    std::weak_ptr<TvTransitionNode*> alive = m_pAlive;
    helper->setView(m_pCurrentChild);
    // The callback replaces whatever a shared helper had before. Locking fails once the container
    // is gone, so a late timer does nothing.
    helper->setTransOutCallback([alive] {
        if (auto self = alive.lock()) (*self)->afterTransitionOut();
    });
    helper->startTransitionOut(m_bReverse);
}

void TvTransitionNode::startTransIn() {
    m_loaderPause.hold();
    // The child must be in the tree before its helper starts to move it.
    addIncomingDirectly();
    TvTransitionBaseHelper* helper = getTransInHelper(m_pIncomingChild);
    m_nTransInState = kTransRunning;
    m_pRunningInHelper = helper;
    if (!helper) {
        afterTransitionIn();
        return;
    }
    std::weak_ptr<TvTransitionNode*> alive = m_pAlive;
    helper->setView(m_pIncomingChild);
    helper->setTransInCallback([alive] {
        if (auto self = alive.lock()) (*self)->afterTransitionIn();
    });
    helper->startTransitionIn(m_bReverse);
}

void TvTransitionNode::afterTransitionOut() {
    // A finishing method may call this after the helper's callback already has; the state test
    // makes the second call do nothing.
    if (m_nTransOutState != kTransRunning) return;
    engine::RefPtr<TvTransitionNode> self(keepAlive());
    TvTransitionBaseHelper* helper = m_pRunningOutHelper.get();
    m_pRunningOutHelper = nullptr;
    // Being destroyed, nothing new starts.
    if (!m_bQuiet && m_nTransInState == kTransPending && helper && helper->getWaitTransOut() &&
        helper->getTransOutDelay() > 0)
        startTransIn();
    // Set after startTransIn on purpose. Without an in helper, afterTransitionIn runs inside that
    // call, and its checkFinishTrans must still find this direction open, so the old child stays
    // until the out script has run.
    m_nTransOutState = kTransDone;
    callScript(m_pLuaAfterOutCallback.get());
    checkFinishTrans();
}

void TvTransitionNode::afterTransitionIn() {
    if (m_nTransInState != kTransRunning) return;
    engine::RefPtr<TvTransitionNode> self(keepAlive());
    m_pRunningInHelper = nullptr;
    m_nTransInState = kTransDone;
    callScript(m_pLuaAfterInCallback.get());
    checkFinishTrans();
}

void TvTransitionNode::checkFinishTrans() {
    if (m_nTransInState != kTransDone || m_nTransOutState != kTransDone) return;
    m_loaderPause.release();
    // The old child may have left the container already. The qualified call skips this class's
    // removeChild, which would stop transitions and reset the states.
    if (m_pCurrentChild && m_pCurrentChild != m_pIncomingChild && m_pCurrentChild->getParent() == this)
        TvBaseNode::removeChild(m_pCurrentChild, m_bRemoveCleanup);
    m_pCurrentChild = m_pIncomingChild;
    m_pIncomingChild = nullptr;
    m_pIncomingHold = nullptr;
}

// Finishing runs the helpers' after operations, which call back here.
void TvTransitionNode::endUnfinishTransition() {
    if (m_nTransOutState == kTransPending && m_pCurrentChild) startTransOut();
    // For a swap whose incoming child is waiting, finishing the out direction starts the in
    // direction, which the code below then finds running and finishes too.
    if (m_nTransOutState == kTransRunning) {
        if (m_pRunningOutHelper) m_pRunningOutHelper->afterTransitionOut();
        afterTransitionOut();  // no helper, or a helper whose callback went elsewhere
    }
    if (m_nTransInState == kTransPending && m_pIncomingChild) startTransIn();
    if (m_nTransInState == kTransRunning) {
        if (m_pRunningInHelper) m_pRunningInHelper->afterTransitionIn();
        afterTransitionIn();
    }
}

void TvTransitionNode::stopAllTransition() {
    // Local references are needed because the after methods clear the members, while the
    // suppression flags still have to be reset at the end.
    engine::RefPtr<TvTransitionBaseHelper> out = m_pRunningOutHelper, in = m_pRunningInHelper;
    if (m_bQuiet) {
        if (out) out->setScriptCallsSuppressed(true);
        if (in) in->setScriptCallsSuppressed(true);
    }
    if (m_nTransOutState == kTransRunning) {
        if (out) out->afterTransitionOut();
        afterTransitionOut();
    }
    if (m_nTransInState == kTransRunning) {
        // Reads the member, not the local: finishing the out direction may just have started a new
        // in helper.
        if (m_pRunningInHelper) m_pRunningInHelper->afterTransitionIn();
        afterTransitionIn();
    }
    if (out) out->setScriptCallsSuppressed(false);
    if (in) in->setScriptCallsSuppressed(false);
}

void TvTransitionNode::removeChild(engine::Node* node, bool cleanup) {
    engine::RefPtr<TvTransitionNode> self(keepAlive());
    // Completes the swap first. If the incoming child is removed mid-swap, it becomes the current
    // child here, the old one goes, and the container ends up empty, so the next addChild shows
    // its child directly.
    stopAllTransition();
    if (node && node->getParent() == this) TvBaseNode::removeChild(node, cleanup);
    if (node == m_pCurrentChild) m_pCurrentChild = nullptr;
    if (node == m_pIncomingChild) {
        m_pIncomingChild = nullptr;
        m_pIncomingHold = nullptr;
    }
    m_nTransInState = kTransDone;
    m_nTransOutState = kTransDone;
    m_loaderPause.release();
}

// Runs before the helper's own after-in pair, since the helper calls its native callback first.
void TvTransitionNode::setLuaAfterInCallback(int target, int handler) {
    m_pLuaAfterInCallback = TvLuaFunctionDelegate::create(target, handler);
}

void TvTransitionNode::setLuaAfterOutCallback(int target, int handler) {
    m_pLuaAfterOutCallback = TvLuaFunctionDelegate::create(target, handler);
}

// Held across script calls, except while being destroyed (a count
// brought back to zero would destroy it twice).
TvTransitionNode* TvTransitionNode::keepAlive() { return m_bQuiet ? nullptr : this; }

void TvTransitionNode::callScript(TvLuaFunctionDelegate* delegate) {
    if (!delegate || m_bQuiet) return;
    if (TvLuaEngine* bridge = TvLuaEngine::current())
        bridge->executeTvLuaActionFunc(delegate->getTarget(), delegate->getHandler());
}

}  // namespace tavrin
