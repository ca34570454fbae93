#pragma once
// The scene-graph node: transform, children ordered by z, lifecycle
// notifications, per-node scheduling and actions, and the drawing walk.
//
// Coordinates are GL-style points: x to the right, y upward, origin at the
// bottom-left. Rotations are in degrees, clockwise. A node's own space has
// its origin at the bottom-left corner of its content rectangle
// (0, 0, width, height); the anchor point (fractions of the content size)
// is the point placed at `position` in the parent's space and the pivot of
// scale and rotation.
//
// Rotation X and Y (the way skew is rendered, matching the animation tool's
// skew x / skew y): the node's y axis is rotated clockwise by rotationX and
// its x axis clockwise by rotationY. With rotationX == rotationY == r this
// is a plain rotation by r. setRotation(r) sets both.
//
// Extension points for subclasses (clipping, touch routing, look effects):
// the virtual visit hooks onBeforeVisit / onAfterVisit, the childAttached
// hook of addChild, the virtual property getters and opacity/colour
// operations, and the Node::visit/draw split.

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"

namespace engine {

class Action;
class ActionManager;
class Scheduler;
class RenderContext;  // defined by the renderer (engine/renderer/RenderContext.h)
class Touch;
class GLProgram;

// Blend modes of the look extensions.
constexpr int kBlendModeNormal = 0;
constexpr int kBlendModeAdd = 1;
constexpr int kBlendModeSubtract = 2;  // erase

// Substitute-program mode of the drawing pass in progress: set by the node
// whose look needs a substitute, for the drawing of its subtree.
enum NodeShaderMode : int {
    kNodeShaderNone = 0,
    kNodeShaderSaturation = 1,
    kNodeShaderColorOffset = 2,
    kNodeShaderBlur = 3,
    kNodeShaderTransparency = 4,
};
extern int NodeShaderType;

// Tag of a node or action that has none.
constexpr int kNodeTagInvalid = -1;
constexpr int kActionTagInvalid = -1;
// Repeat count of a timer that repeats until unscheduled.
constexpr unsigned int kRepeatForever = UINT_MAX - 1;

using SchedulerCallback = std::function<void(float)>;

class Node : public Ref {
public:
    static Node* create();
    static Node* node() { return create(); }

    ~Node() override;
    virtual bool init();

    CORVEL_SCRIPT_OBJECT("Node", Ref);

    // Nodes alive right now (every subclass counts).
    static long liveNodeCount();

    // ---- Transform properties ----------------------------------------
    // Position, content size and scale have virtual getters, so that a
    // subclass can answer logical values that differ from the stored ones
    // it draws with (overriding the matching setters to convert back).
    // Whatever reads one of them to change it — the one-coordinate and
    // one-axis setters, the actions — reads it through these getters.
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    virtual Point getPosition() const { return m_position; }
    void getPosition(float* x, float* y) const {
        const Point p = getPosition();
        *x = p.x;
        *y = p.y;
    }
    // Each keeps the other coordinate as the getters answer it.
    void setPositionX(float x) { setPosition(Point(x, getPositionY())); }
    void setPositionY(float y) { setPosition(Point(getPositionX(), y)); }
    virtual float getPositionX() const { return getPosition().x; }
    virtual float getPositionY() const { return getPosition().y; }

    virtual void setContentSize(const Size& size);
    void setContentSize(float w, float h) { setContentSize(Size(w, h)); }
    virtual Size getContentSize() const { return m_contentSize; }

    // Anchor in fractions of the content size ((0.5, 0.5) is the centre).
    virtual void setAnchorPoint(const Point& anchor);
    void setAnchorPoint(float x, float y) { setAnchorPoint(Point(x, y)); }
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    const Point& getAnchorPointInPoints() const { return m_anchorPointInPoints; }

    // When set, `position` places the node's bottom-left corner (its own
    // origin) rather than its anchor point; the anchor stays the pivot.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition(ignore); }
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScale(float scale);            // both
    void setScale(float scaleX, float scaleY) { setScaleX(scaleX); setScaleY(scaleY); }
    virtual float getScaleX() const { return m_scaleX; }
    virtual float getScaleY() const { return m_scaleY; }
    virtual float getScale() const { return getScaleX(); }  // the X scale when they differ

    virtual void setRotation(float degrees);      // sets rotation X and Y
    virtual void setRotationX(float degrees);
    virtual void setRotationY(float degrees);
    float getRotation() const { return m_rotationX; }  // rotation X when they differ
    float getRotationX() const { return m_rotationX; }
    float getRotationY() const { return m_rotationY; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    // ---- Identity ----------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    // A counted engine object kept for the user (released with the node).
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject; }

    // ---- Z order -----------------------------------------------------
    // Children draw in ascending z; equal z keep their order of arrival
    // (addChild or reorderChild). Negative z draw before the parent itself.
    virtual void setZOrder(int z);              // reorders in the parent when there is one
    int getZOrder() const { return m_zOrder; }
    void setLocalZOrder(int z) { setZOrder(z); }
    int getLocalZOrder() const { return m_zOrder; }
    uint64_t getOrderOfArrival() const { return m_orderOfArrival; }

    // ---- Hierarchy ---------------------------------------------------
    virtual void addChild(Node* child);                // z = child's current z, tag kept
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    // Walks up to the topmost ancestor (the scene when on stage).
    Node* getRoot();

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // Sorts the children by (z, arrival) when the order changed.
    virtual void sortAllChildren();
    bool isAncestorOf(const Node* node) const;

    // ---- Lifecycle ---------------------------------------------------
    // onEnter/onExit propagate to the children (call the base when
    // overriding). onEnter resumes the node's timers and actions, onExit
    // pauses them.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops actions and timers of this node and every descendant.
    virtual void cleanup();

    // ---- Drawing -----------------------------------------------------
    // Returns at once when invisible. Otherwise: nodeToWorld = parentToWorld
    // * nodeToParent; onBeforeVisit (false skips the node and its subtree);
    // sort children; visit children with z < 0; draw (only with a non-null
    // context); visit the other children; onAfterVisit.
    virtual void visit(RenderContext* context, const AffineTransform& parentToWorld);
    // Draws the node's own content. Empty here.
    virtual void draw(RenderContext* context, const AffineTransform& nodeToWorld);

    // ---- Transforms --------------------------------------------------
    // All cached; setters mark them dirty. World transforms follow the
    // parent chain up to the root (the scene's parent-to-world is identity).
    virtual const AffineTransform& getNodeToParentTransform() const;
    const AffineTransform& getParentToNodeTransform() const;
    const AffineTransform& getNodeToWorldTransform() const;
    const AffineTransform& getWorldToNodeTransform() const;
    // Short names of the same transforms, kept for scripts that use them.
    AffineTransform nodeToParentTransform() const { return getNodeToParentTransform(); }
    AffineTransform parentToNodeTransform() const { return getParentToNodeTransform(); }
    AffineTransform nodeToWorldTransform() const { return getNodeToWorldTransform(); }
    AffineTransform worldToNodeTransform() const { return getWorldToNodeTransform(); }

    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // AR variants: node-space points measured from the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // The touch's GL location in this node's space (and from the anchor).
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;

    // The content rectangle (0, 0, w, h) in the parent's space.
    virtual Rect getBoundingBox() const;
    Rect boundingBox() const { return getBoundingBox(); }

    // ---- Touch flags, hit operations, bounds ---------------------------
    // Read by the framework's touch router. A node with touch-enable off
    // is never hit and hides its whole subtree from hit testing; with
    // touch-children off it takes the touches of its descendants.
    bool getIsTouchEnable() const { return m_bTouchEnable; }
    void setIsTouchEnable(bool enable) { m_bTouchEnable = enable; }
    bool getIsTouchChildren() const { return m_bTouchChildren; }
    void setIsTouchChildren(bool enable) { m_bTouchChildren = enable; }
    // A node with this on does not count in its parent's bound rectangle.
    bool getIsIgnoreBoundForParent() const { return m_bIgnoreBoundForParent; }
    void setIsIgnoreBoundForParent(bool ignore) { m_bIgnoreBoundForParent = ignore; }
    bool getIsVisible() const { return isVisible(); }
    void setIsVisible(bool visible) { setVisible(visible); }
    // `worldPoint` in GL world coordinates. Hit: inside (0, 0, w, h) in
    // the node's own space; a node without area is never hit.
    virtual bool isTouchHitSelf(const Point& worldPoint) const;
    // True when the point can never hit this node or its subtree (clips).
    virtual bool isSureTouchNotInSelf(const Point& worldPoint) const { return false; }
    // Own content plus children, in the node's own space (see the .cpp).
    virtual Rect getBoundRectAsSelf(bool visibleOnly) const;
    // The same in the parent's space.
    Rect getBoundRect(bool visibleOnly) const;

    // ---- Look (plain opacity / colour; the look extensions add more) --------
    // Displayed values are own x parent's displayed value / 255 when the
    // parent cascades (the default), pushed down the tree on change.
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return m_opacity; }
    virtual uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return m_color; }
    virtual const Color3B& getDisplayedColor() const { return m_displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return m_cascadeColor; }
    virtual void setCascadeColorEnabled(bool enabled);

    // ---- Look extensions: colour offset, saturation, blend mode ----------
    // The cascades are in NodeLook.cpp, the drawing pass's substitute
    // programs in LookPass.cpp.
    // Opacity as a fraction: setAlpha(a) sets a x 255 truncated (clamped
    // to 0..1 first); getAlpha() is opacity / 255.
    void setAlpha(float alpha);
    float getAlpha() const;
    void setIgnoreAlpha(bool ignore) {}
    void setColorTransform(const Color3B& color) { setColor(color); }
    // Additive offset: displayed = parent's displayed + own per channel,
    // capped at 255; always cascades.
    virtual void setColorOffset(const Color3B& offset);
    const Color3B& getColorOffset() const { return m_colorOffset; }
    const Color3B& getDisplayedColorOffset() const { return m_displayedColorOffset; }
    virtual void updateDisplayedColorOffset(const Color3B& parentOffset);
    // 1 full colour, 0 grey; displayed = own x parent's displayed.
    virtual void setSaturation(float saturation);
    float getSaturation() const { return m_saturation; }
    float getDisplayedSaturation() const { return m_displayedSaturation; }
    virtual void updateDisplayedSaturation(float parentSaturation);
    void setIsDark(bool dark);  // colour (210, 210, 210) or white
    void setIsGrey(bool grey);  // saturation 0 or 1
    // 0 normal, 1 additive, 2 erase. A non-normal parent's mode is taken
    // over by its descendants.
    virtual void setBlendMode(int mode);
    int getBlendMode() const { return m_blendMode; }
    virtual void updateBlendMode();
    // The substitute program for the pass's NodeShaderType, or null.
    virtual GLProgram* getCustomShaderProgram();
    // The program the node draws with; nodes that draw no texture have
    // none and never take a substitute.
    virtual GLProgram* getShaderProgram() const { return nullptr; }
    virtual void setShaderProgram(GLProgram* program) {}

    // ---- Scheduling --------------------------------------------------
    // Timers are keyed by (this node, key). Scheduling an existing key
    // replaces that timer (its timing restarts). A node that is not running
    // has its timers paused until onEnter. See Scheduler.h for the timing.
    void schedule(const SchedulerCallback& callback, const std::string& key);  // every frame
    void schedule(const SchedulerCallback& callback, float interval, const std::string& key);
    void schedule(const SchedulerCallback& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const SchedulerCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Member functions (the key is made from the member pointer).
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned int repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, selector](float dt) { (self->*selector)(dt); }, interval, repeat, delay,
                 selectorKey(selector));
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        schedule(selector, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) { unschedule(selectorKey(selector)); }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const { return isScheduled(selectorKey(selector)); }

    // Per-frame update(dt) at a priority (lower first).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}

    void unscheduleAllCallbacks();
    void unscheduleAllSelectors() { unscheduleAllCallbacks(); }
    // Pause / resume this node's timers, update and actions.
    virtual void pauseSchedulerAndActions();
    virtual void resumeSchedulerAndActions();
    void pause() { pauseSchedulerAndActions(); }
    void resume() { resumeSchedulerAndActions(); }

    virtual void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return m_scheduler; }

    // ---- Actions -----------------------------------------------------
    Action* runAction(Action* action);  // returns the action
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    virtual void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return m_actionManager; }

    // Turns a member pointer into a timer key.
    template <class T>
    static std::string selectorKey(void (T::*selector)(float)) {
        std::string key("sel:");
        key.append(reinterpret_cast<const char*>(&selector), sizeof(selector));
        return key;
    }

protected:
    Node();

    // Visit hooks for subclasses (clipping, look cascades): called around
    // the node's own draw and its children, with the node-to-world
    // transform. Returning false from onBeforeVisit skips the node's draw
    // and subtree (onAfterVisit is then not called).
    virtual bool onBeforeVisit(RenderContext* context, const AffineTransform& nodeToWorld) { return true; }
    virtual void onAfterVisit(RenderContext* context, const AffineTransform& nodeToWorld) {}
    // Called by addChild after the child is attached (parent set, listed)
    // and before it enters when this node is running. Pushes the displayed
    // opacity/colour here; the look extensions push their other properties.
    virtual void childAttached(Node* child);

    // Marks the node's transforms dirty (and its descendants' world ones).
    void setTransformDirty();
    void setWorldTransformDirty() const;

    // The drawing pass's program choice around the node's own draw and
    // children; begin returns whether this node set NodeShaderType.
    bool beginLookPass();
    void endLookPass(bool setShaderType);

    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    Point m_position;
    Size m_contentSize;
    Point m_anchorPoint;
    Point m_anchorPointInPoints;
    bool m_ignoreAnchorPointForPosition = false;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotationX = 0, m_rotationY = 0;
    bool m_visible = true;

    int m_tag = kNodeTagInvalid;
    std::string m_name;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;

    int m_zOrder = 0;
    uint64_t m_orderOfArrival = 0;

    Node* m_parent = nullptr;          // not counted
    std::vector<Node*> m_children;     // counted
    bool m_reorderChildDirty = false;
    bool m_running = false;

    uint8_t m_opacity = 255, m_displayedOpacity = 255;
    Color3B m_color, m_displayedColor;
    bool m_cascadeOpacity = true, m_cascadeColor = true;
    Color3B m_colorOffset{0, 0, 0}, m_displayedColorOffset{0, 0, 0};
    float m_saturation = 1, m_displayedSaturation = 1;
    int m_blendMode = 0;
    // Own program kept while a substitute is in use, and that substitute
    // (compared only: it lives in the shader cache).
    RefPtr<GLProgram> m_pSavedShaderProgram;
    GLProgram* m_pSubstituteProgram = nullptr;

    bool m_bTouchEnable = true, m_bTouchChildren = true, m_bIgnoreBoundForParent = false;

    Scheduler* m_scheduler = nullptr;          // counted
    ActionManager* m_actionManager = nullptr;  // counted

    mutable AffineTransform m_transform;        // node to parent
    mutable AffineTransform m_inverse;          // parent to node
    mutable AffineTransform m_worldTransform;   // node to world
    mutable AffineTransform m_worldInverse;     // world to node
    mutable bool m_transformDirty = true;
    mutable bool m_inverseDirty = true;
    mutable bool m_worldDirty = true;
    mutable bool m_worldInverseDirty = true;
};

}  // namespace engine
