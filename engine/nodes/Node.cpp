/*
 * Keeps the scene tree: ownership of children, draw order, entering and leaving, cached
 * transforms, and look values handed from parent to child. addChild retains and links a child,
 * passes the look down and enters it if the parent runs; removal exits, unlinks and releases it.
 * Transform setters only mark matrices dirty and the getters rebuild them on demand, whereas visit
 * multiplies its way down from the matrix it is given. Timers and actions live in the scheduler
 * and action manager under the node as target, paused while it is not running.
 */
#include "engine/nodes/Node.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/touch/Touch.h"

namespace engine {

namespace {
// Relaxed ordering is enough for this count, as no other data is published through it.
std::atomic<long> g_liveNodes{0};
// One counter shared by all nodes: a later insertion or reorder gets a higher number, which breaks
// ties between siblings of equal z.
uint64_t g_orderOfArrival = 0;
}  // namespace

long Node::liveNodeCount() { return g_liveNodes.load(std::memory_order_relaxed); }

Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

// The references taken here keep the scheduler and action manager alive until the destructor,
// which has to withdraw the node from both.
Node::Node() {
    g_liveNodes.fetch_add(1, std::memory_order_relaxed);
    Director* director = Director::getInstance();
    m_scheduler = director->getScheduler();
    if (m_scheduler) m_scheduler->retain();
    m_actionManager = director->getActionManager();
    if (m_actionManager) m_actionManager->retain();
}

// Children may outlive the node if others hold references, so their back pointer is cleared before
// the release. The node is withdrawn from the manager and the scheduler before it gives up its
// references, because a release may destroy them and entries left behind would point at a dead
// node.
Node::~Node() {
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->setWorldTransformDirty();
        child->release();
    }
    m_children.clear();
    if (m_actionManager) {
        m_actionManager->removeAllActionsFromTarget(this);
        m_actionManager->release();
    }
    if (m_scheduler) {
        m_scheduler->unscheduleAllForTarget(this);
        m_scheduler->release();
    }
    if (m_userObject) m_userObject->release();
    g_liveNodes.fetch_sub(1, std::memory_order_relaxed);
}

bool Node::init() { return true; }

// ---- Transform properties ------------------------------------------------

void Node::setPosition(const Point& position) {
    if (m_position == position) return;
    m_position = position;
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (m_contentSize == size) return;
    m_contentSize = size;
    // The anchor in points depends on both size and anchor, so both setters recompute it: 100 x 50
    // with anchor (0.5, 0.5) gives (50, 25).
    m_anchorPointInPoints = Point(m_contentSize.width * m_anchorPoint.x, m_contentSize.height * m_anchorPoint.y);
    setTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    if (m_anchorPoint == anchor) return;
    m_anchorPoint = anchor;
    m_anchorPointInPoints = Point(m_contentSize.width * m_anchorPoint.x, m_contentSize.height * m_anchorPoint.y);
    setTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (m_ignoreAnchorPointForPosition == ignore) return;
    m_ignoreAnchorPointForPosition = ignore;
    setTransformDirty();
}

void Node::setScaleX(float scaleX) {
    if (m_scaleX == scaleX) return;
    m_scaleX = scaleX;
    setTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (m_scaleY == scaleY) return;
    m_scaleY = scaleY;
    setTransformDirty();
}

void Node::setScale(float scale) {
    if (m_scaleX == scale && m_scaleY == scale) return;
    m_scaleX = m_scaleY = scale;
    setTransformDirty();
}

void Node::setRotation(float degrees) {
    if (m_rotationX == degrees && m_rotationY == degrees) return;
    m_rotationX = m_rotationY = degrees;
    setTransformDirty();
}

void Node::setRotationX(float degrees) {
    if (m_rotationX == degrees) return;
    m_rotationX = degrees;
    setTransformDirty();
}

void Node::setRotationY(float degrees) {
    if (m_rotationY == degrees) return;
    m_rotationY = degrees;
    setTransformDirty();
}

void Node::setVisible(bool visible) { m_visible = visible; }

void Node::setUserObject(Ref* object) {
    if (object == m_userObject) return;
    // Retain comes before release: letting go of the old object first could destroy the new one if
    // only the old one held it.
    if (object) object->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = object;
}

// ---- Z order ---------------------------------------------------------------

void Node::setZOrder(int z) {
    // The parent has to make the change, so that its list is marked for sorting and the node gets
    // a fresh arrival number. Without a parent the value is kept for addChild(child).
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        m_zOrder = z;
    }
}

// ---- Hierarchy -------------------------------------------------------------

void Node::addChild(Node* child) {
    if (!child) return;
    addChild(child, child->m_zOrder, child->m_tag);
}

void Node::addChild(Node* child, int zOrder) {
    if (!child) return;
    addChild(child, zOrder, child->m_tag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("engine: Node::addChild of a null child");
        return;
    }
    if (child->m_parent) {
        log("engine: Node::addChild of a node that already has a parent (id %u)", child->getObjectId());
        return;
    }
    // isAncestorOf does not count a node as its own ancestor, hence the separate self test. In a
    // cycle, walks such as getRoot and visit would never end.
    if (child == this || child->isAncestorOf(this)) {
        log("engine: Node::addChild would make a cycle (id %u)", child->getObjectId());
        return;
    }
    child->retain();
    insertChild(child, zOrder);
    child->m_tag = tag;
    child->m_parent = this;
    child->setWorldTransformDirty();
    // The parent link and the look values are in place before onEnter, so the child's entry code
    // can use them. If the parent is not running yet, its own onEnter enters the child later.
    childAttached(child);
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    m_reorderChildDirty = true;
    m_children.push_back(child);
    child->m_zOrder = z;
    child->m_orderOfArrival = ++g_orderOfArrival;
}

// Opacity and colour follow the cascade switches, while colour offset and saturation are passed on
// regardless.
void Node::childAttached(Node* child) {
    if (m_cascadeOpacity) child->updateDisplayedOpacity(m_displayedOpacity);
    if (m_cascadeColor) child->updateDisplayedColor(m_displayedColor);
    child->updateDisplayedColorOffset(m_displayedColorOffset);
    child->updateDisplayedSaturation(m_displayedSaturation);
    child->updateBlendMode();
}

// Searches direct children only. Tags need not be unique: the first match in list order wins, and
// sortAllChildren can change that order.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : m_children) {
        if (child->m_name == name) return child;
    }
    return nullptr;
}

Node* Node::getRoot() {
    Node* node = this;
    while (node->m_parent) node = node->m_parent;
    return node;
}

bool Node::isAncestorOf(const Node* node) const {
    for (const Node* p = node ? node->m_parent : nullptr; p; p = p->m_parent) {
        if (p == this) return true;
    }
    return false;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || m_children.empty()) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(child, static_cast<size_t>(it - m_children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("engine: Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Keep the child while it is notified; its exit may change the list.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The position is searched for again, as the exit and cleanup calls above may have added or
    // removed siblings.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;  // removed during its own exit
    m_children.erase(it);
    child->m_parent = nullptr;
    child->setWorldTransformDirty();
    // This may destroy the child, so it comes after the last access to it.
    child->release();
    (void)index;
}

// Empties m_children first, so that callbacks which look at or change the node's children cannot
// disturb this loop. The list's references are given up only after the loop, which keeps siblings
// alive while the others run their exit code.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    children.swap(m_children);
    for (Node* child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
        child->setWorldTransformDirty();
    }
    for (Node* child : children) child->release();
}

// Only marks the list; sorting waits for sortAllChildren, so many reorders cost a single sort. The
// new arrival number moves the child behind siblings of equal z even when its own z is unchanged.
void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    m_reorderChildDirty = true;
    child->m_orderOfArrival = ++g_orderOfArrival;
    child->m_zOrder = zOrder;
}

void Node::sortAllChildren() {
    if (!m_reorderChildDirty) return;
    // Insertion sort: the list is nearly sorted (a few new or moved nodes).
    for (size_t i = 1; i < m_children.size(); ++i) {
        Node* item = m_children[i];
        size_t j = i;
        // Shifts entries up until the slot for item is found. With z values 0, 1, -1 the last one
        // passes both others and the list becomes -1, 0, 1. Equal z falls back on the arrival
        // number, so siblings keep the order in which they were added.
        while (j > 0) {
            Node* prev = m_children[j - 1];
            if (prev->m_zOrder < item->m_zOrder ||
                (prev->m_zOrder == item->m_zOrder && prev->m_orderOfArrival < item->m_orderOfArrival))
                break;
            m_children[j] = prev;
            --j;
        }
        m_children[j] = item;
    }
    m_reorderChildDirty = false;
}

// ---- Lifecycle -------------------------------------------------------------

void Node::onEnter() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnter();
    resumeSchedulerAndActions();
    m_running = true;
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExitTransitionDidStart();
}

// Mirrors onEnter: the node pauses and stops running before its children leave, so anything they
// schedule on it from their exit code is added paused.
void Node::onExit() {
    pauseSchedulerAndActions();
    m_running = false;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExit();
}

// Drops actions and callbacks of the whole subtree for good. Removal from a running parent without
// cleanup leaves them paused instead, and onEnter resumes them when the node is added again.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->cleanup();
}

// ---- Drawing ---------------------------------------------------------------

void Node::visit(RenderContext* context, const AffineTransform& parentToWorld) {
    if (!m_visible) return;
    const AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    if (!onBeforeVisit(context, nodeToWorld)) return;
    // Comes after both early returns, because a mode set here has to be cleared by endLookPass
    // below; otherwise it would leak into nodes outside this subtree.
    const bool setShaderType = beginLookPass();
    size_t i = 0;
    if (!m_children.empty()) {
        sortAllChildren();
        for (; i < m_children.size(); ++i) {
            Node* child = m_children[i];
            if (child->m_zOrder >= 0) break;
            child->visit(context, nodeToWorld);
        }
    }
    if (context) draw(context, nodeToWorld);
    // Carries on from where the first loop stopped, which works only because the list is sorted by
    // z.
    for (; i < m_children.size(); ++i) m_children[i]->visit(context, nodeToWorld);
    endLookPass(setShaderType);
    onAfterVisit(context, nodeToWorld);
}

void Node::draw(RenderContext* context, const AffineTransform& nodeToWorld) {}

// ---- Transforms ------------------------------------------------------------

void Node::setTransformDirty() {
    m_transformDirty = true;
    m_inverseDirty = true;
    setWorldTransformDirty();
}

void Node::setWorldTransformDirty() const {
    // A dirty node has only dirty descendants (a world transform is always
    // computed from the parent's), so the walk stops there.
    if (m_worldDirty) return;
    m_worldDirty = true;
    m_worldInverseDirty = true;
    for (Node* child : m_children) child->setWorldTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (m_transformDirty) {
        float x = m_position.x, y = m_position.y;
        // For an unscaled, unrotated node this cancels the anchor subtraction further down, so the
        // corner and not the anchor lands on the position.
        if (m_ignoreAnchorPointForPosition) {
            x += m_anchorPointInPoints.x;
            y += m_anchorPointInPoints.y;
        }
        // The x axis turns clockwise by rotation Y, the y axis by rotation X.
        float cx = 1, sx = 0, cy = 1, sy = 0;
        if (m_rotationX != 0 || m_rotationY != 0) {
            float radiansX = -degreesToRadians(m_rotationX);
            float radiansY = -degreesToRadians(m_rotationY);
            cx = std::cos(radiansX);
            sx = std::sin(radiansX);
            cy = std::cos(radiansY);
            sy = std::sin(radiansY);
        }
        // With both rotations at 90 and scale 1 the cosines are about 0 and the sines -1, which
        // gives a = 0, b = -1, c = 1, d = 0. The point (1, 0) goes to (0, -1), a clockwise turn
        // when y points up.
        float a = cy * m_scaleX, b = sy * m_scaleX, c = -sx * m_scaleY, d = cx * m_scaleY;
        if (m_anchorPointInPoints.x != 0 || m_anchorPointInPoints.y != 0) {
            // Shifts the matrix so that the anchor lands on the position. With anchor (50, 25),
            // position (200, 100) and scale 2, x is 200 - 100 = 100 and y is 100 - 50 = 50, and
            // the point (50, 25) maps to (200, 100).
            x -= a * m_anchorPointInPoints.x + c * m_anchorPointInPoints.y;
            y -= b * m_anchorPointInPoints.x + d * m_anchorPointInPoints.y;
        }
        m_transform = AffineTransform::make(a, b, c, d, x, y);
        m_transformDirty = false;
    }
    return m_transform;
}

const AffineTransform& Node::getParentToNodeTransform() const {
    if (m_inverseDirty || m_transformDirty) {
        m_inverse = getNodeToParentTransform().inverted();
        m_inverseDirty = false;
    }
    return m_inverse;
}

// Recurses up to the first clean ancestor and brings the ones on the way up to date, so a node
// never becomes clean under a dirty parent. setWorldTransformDirty depends on that when it stops
// at a dirty node.
const AffineTransform& Node::getNodeToWorldTransform() const {
    if (m_worldDirty) {
        if (m_parent) {
            m_worldTransform = m_parent->getNodeToWorldTransform().concat(getNodeToParentTransform());
        } else {
            m_worldTransform = getNodeToParentTransform();
        }
        m_worldDirty = false;
        m_worldInverseDirty = true;
    }
    return m_worldTransform;
}

// If a zero scale on the node or an ancestor flattens the world transform, the inverse is identity
// and convertToNodeSpace hands back the world point unchanged.
const AffineTransform& Node::getWorldToNodeTransform() const {
    if (m_worldDirty || m_worldInverseDirty) {
        m_worldInverse = getNodeToWorldTransform().inverted();
        m_worldInverseDirty = false;
    }
    return m_worldInverse;
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor instead of the corner: with the anchor at (50, 25), local (60, 25)
// becomes (10, 0). convertToWorldSpaceAR adds the anchor back before transforming.
Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

// A null touch gives (0, 0), which a caller cannot tell from a real touch at that point.
Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Point();
}

// The box is in the parent's coordinates and covers the node's own content size; children that
// stick out are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// ---- Look ------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    m_displayedOpacity = opacity;
    // 255 is the neutral factor, used when there is no parent or the parent does not cascade.
    uint8_t parentOpacity = 255;
    if (m_parent && m_parent->isCascadeOpacityEnabled()) parentOpacity = m_parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is cut down to a whole number: 128 under a parent at 128 is 16384 / 255, so 64.
    // m_opacity keeps the node's own value, so repeated updates do not wear it down.
    m_displayedOpacity = static_cast<uint8_t>(m_opacity * parentOpacity / 255.0f);
    if (m_cascadeOpacity) {
        for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->updateDisplayedOpacity(m_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (m_cascadeOpacity == enabled) return;
    m_cascadeOpacity = enabled;
    // Switching off pushes 255, which takes the parent's share out of the children and returns
    // them to their own opacity.
    uint8_t pushed = enabled ? m_displayedOpacity : 255;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->updateDisplayedOpacity(pushed);
}

void Node::setColor(const Color3B& color) {
    m_color = color;
    m_displayedColor = color;
    Color3B parentColor;
    if (m_parent && m_parent->isCascadeColorEnabled()) parentColor = m_parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    m_displayedColor.r = static_cast<uint8_t>(m_color.r * parentColor.r / 255.0f);
    m_displayedColor.g = static_cast<uint8_t>(m_color.g * parentColor.g / 255.0f);
    m_displayedColor.b = static_cast<uint8_t>(m_color.b * parentColor.b / 255.0f);
    if (m_cascadeColor) {
        for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->updateDisplayedColor(m_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (m_cascadeColor == enabled) return;
    m_cascadeColor = enabled;
    // A default Color3B is white, the neutral factor per channel, so switching off removes this
    // node's tint from the children.
    Color3B pushed = enabled ? m_displayedColor : Color3B();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->updateDisplayedColor(pushed);
}

// ---- Scheduling ------------------------------------------------------------

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == m_scheduler) return;
    if (m_scheduler) m_scheduler->unscheduleAllForTarget(this);
    if (scheduler) scheduler->retain();
    if (m_scheduler) m_scheduler->release();
    m_scheduler = scheduler;
}

void Node::schedule(const SchedulerCallback& callback, const std::string& key) {
    schedule(callback, 0, kRepeatForever, 0, key);
}

void Node::schedule(const SchedulerCallback& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0, key);
}

void Node::schedule(const SchedulerCallback& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // Without a scheduler the request is dropped silently. Otherwise the paused flag is the
    // opposite of m_running, so a callback scheduled early waits for onEnter.
    if (!m_scheduler) return;
    m_scheduler->schedule(callback, this, interval, repeat, delay, !m_running, key);
}

// Passes repeat 0 where the shorter overloads pass kRepeatForever.
void Node::scheduleOnce(const SchedulerCallback& callback, float delay, const std::string& key) {
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (m_scheduler) m_scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return m_scheduler && m_scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::scheduleUpdateWithPriority(int priority) {
    if (!m_scheduler) return;
    // The lambda holds a bare pointer to the node, so the entry must not outlive it; the
    // destructor and setScheduler both unschedule everything for this target.
    m_scheduler->scheduleUpdate(this, priority, !m_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (m_scheduler) m_scheduler->unscheduleUpdate(this);
}

void Node::unscheduleAllCallbacks() {
    if (m_scheduler) m_scheduler->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    if (m_scheduler) m_scheduler->pauseTarget(this);
    if (m_actionManager) m_actionManager->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    if (m_scheduler) m_scheduler->resumeTarget(this);
    if (m_actionManager) m_actionManager->resumeTarget(this);
}

// ---- Actions ---------------------------------------------------------------

void Node::setActionManager(ActionManager* manager) {
    if (manager == m_actionManager) return;
    // Must run while m_actionManager is still the old one, since stopAllActions works on the
    // current member. Actions are dropped, not moved to the new manager.
    stopAllActions();
    if (manager) manager->retain();
    if (m_actionManager) m_actionManager->release();
    m_actionManager = manager;
}

// Returns the action even when there is no manager to run it, so a non-null result does not prove
// that it was added. On a node that is not running it is added paused.
Action* Node::runAction(Action* action) {
    if (!action || !m_actionManager) return action;
    m_actionManager->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    if (m_actionManager) m_actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (m_actionManager) m_actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (m_actionManager) m_actionManager->removeActionByTag(tag, this);
}

// Without a manager this gives null and the count below gives 0, so callers need not check for one
// first.
Action* Node::getActionByTag(int tag) const {
    return m_actionManager ? m_actionManager->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return m_actionManager ? m_actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

}  // namespace engine
