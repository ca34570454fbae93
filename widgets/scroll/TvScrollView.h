#pragma once
// The scrolling container: a rectangular window (the view) onto a larger
// content node (the container). One-finger drags move the container,
// released drags go on with inertia or snap to whole pages, the content is
// pulled back inside its limits, and two fingers zoom.
//
// The content offset is the container's position in the view; moving the
// content left or down makes it more negative. Progress is reported as
// integer events on the view's own dispatcher (value: the view's tag) and
// through the optional delegate.
//
// Scroll styles (setScrollStyle), what a release after a drag does:
//   0      inertia, then pull back inside the limits (stops under 0.8 points a frame)
//   1      snap to a page at once
//   2      snap when the drag was short or slow, else inertia then a snap
//          in the fling direction (stops under 12 points a frame)
//   other  like 0, with the 12-point stop and a page snap at the end
// Pages are view-sized: x = k x view width; y = min offset y + k x view height.

#include <string>
#include <vector>

#include "engine/actions/ActionTween.h"
#include "engine/base/RefPtr.h"
#include "events/node/TvBaseNode.h"

namespace engine {
class Touch;
}

namespace tavrin {

class TvEvent;
class TvSlider;
class TvScrollViewDelegate;

enum TvScrollViewDirection { kTvScrollViewDirectionHorizontal = 0, kTvScrollViewDirectionVertical = 1,
                             kTvScrollViewDirectionBoth = 2 };

class TvScrollView : public TvBaseNode, public engine::ActionTweenDelegate {
public:
    // A 200 x 200 view with its own container.
    static TvScrollView* create();
    // A null container makes one.
    static TvScrollView* create(const engine::Size& viewSize, engine::Node* container = nullptr);
    ~TvScrollView() override;
    CORVEL_SCRIPT_OBJECT("TvScrollView", TvBaseNode);

    bool init() override;
    virtual bool initWithViewSize(const engine::Size& viewSize, engine::Node* container);

    // ---- Operations subclasses refine --------------------------------
    // Vertical shows the top of the content.
    virtual void setDirection(int direction);
    // Turns the angle lock on: a gesture steeper than the tangent belongs to
    // vertical views, a flatter one to horizontal views.
    virtual void setLimitAngleTan(float tangent);
    virtual void setContentOffset(const engine::Point& offset, bool animated);
    virtual engine::Point minContainerOffset();
    virtual engine::Point maxContainerOffset();
    virtual void setScrollStyle(int style) { m_nScrollStyle = style; }
    // Appends a node after the last element (below it for vertical views).
    virtual void insertElement(engine::Node* node, int zOrder);
    virtual void updateInset();
    virtual void touchBegan(TvEvent* event);
    virtual void touchMoved(TvEvent* event);
    virtual void touchEnded(TvEvent* event);
    virtual void touchCancelled(TvEvent* event);
    virtual void continuePagedScrollingAfterDragging(bool useThreshold, int fling);
    virtual void performedAnimatedScroll(float dt);
    virtual void stoppedAnimatedScroll(engine::Node* node);
    // An empty hook, run 0.1 seconds after an animated offset change ends.
    virtual void stoppedScheduleAnimatedScroll(float dt) {}
    virtual void sliderVerticalValueChanged(TvEvent* event);
    virtual void sliderHorizontalValueChanged(TvEvent* event);
    // Dispatches the event (value: the tag) and calls the delegate.
    virtual void triggerScrollingEventsAndDelegates(int eventId);

    // The content size is the container's.
    void setContentSize(const engine::Size& size) override;
    engine::Size getContentSize() const override;
    // Children go into the container, placed by their own origin.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int zOrder) override;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    // Hit over the whole view rectangle.
    bool isTouchHitSelf(const engine::Point& worldPoint) const override;
    void updateTweenAction(float value, const std::string& key) override;

    // ---- Plain operations ----------------------------------------------
    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return m_tViewSize; }
    // Replaces every child of the view; null leaves it without container.
    void setContainer(engine::Node* container);
    engine::Node* getContainer() const { return m_pContainer; }
    int getDirection() const { return m_nDirection; }
    int getScrollStyle() const { return m_nScrollStyle; }
    void setDelegate(TvScrollViewDelegate* delegate) { m_pDelegate = delegate; }
    TvScrollViewDelegate* getDelegate() const { return m_pDelegate; }
    engine::Point getContentOffset() const;
    void setContentOffsetInDuration(const engine::Point& offset, float seconds, bool easeOut);
    // Brings the content back inside the limits.
    void relocateContainer(bool animated, bool notify);
    void setFixedElementSize(const engine::Size& size);
    const engine::Size& getFixedElementSize() const { return m_tFixedElementSize; }
    engine::Size getElementSize(engine::Node* node) const;
    engine::Size getElementSizeByIndex(int index) const;
    void setElementSpace(float space) { m_fElementSpace = space; }
    float getElementSpace() const { return m_fElementSpace; }
    const std::vector<engine::RefPtr<engine::Node>>& getElements() const { return m_pElements; }
    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    bool isBounceable() const { return m_bBounceable; }
    bool isAnimatedScrolling() const { return m_bAnimatedScrolling; }
    const engine::Point& getTouchPoint() const { return m_tTouchPoint; }
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }
    // Adds to the view itself, outside the moving content.
    void addBaseChild(engine::Node* node, int zOrder, int tag);
    // False drops the gesture in progress.
    void setTouchEnabled(bool enabled);
    void setScrollEnable(bool enable) { m_bScrollEnable = enable; }
    bool getScrollEnable() const { return m_bScrollEnable; }
    static void setAllScrollEnable(bool enable) { s_bAllScrollEnable = enable; }
    static bool getAllScrollEnable() { return s_bAllScrollEnable; }
    // Moves keep coming after the finger leaves the view (true, the
    // default) or only while it is over the view.
    void setIsExpandTouchArea(bool expand);
    bool getIsExpandTouchArea() const { return m_bExpandTouchArea; }
    void setMinContainerOffset(const engine::Point& offset);
    void setMaxContainerOffset(const engine::Point& offset);
    void removeScrollingRestriction();
    void setDraggingMoveFactor(float factor) { m_fDraggingMoveFactor = factor; }
    float getDraggingMoveFactor() const { return m_fDraggingMoveFactor; }
    // With rebind, touches on the rectangle reach the view through a node
    // of that size.
    void setScissorRect(const engine::Rect& rect, bool rebindTouches);
    // (0, 0, view size x the scale of the view and its ancestors).
    engine::Rect getViewRect() const;
    bool isNodeVisible(engine::Node* node) const;
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    float getZoomScale() const;
    void setZoomScaleInDuration(float scale, float seconds);
    void setMinScale(float scale) { m_fMinScale = scale; }
    void setMaxScale(float scale) { m_fMaxScale = scale; }
    float getMinScale() const { return m_fMinScale; }
    float getMaxScale() const { return m_fMaxScale; }
    void pause(engine::Ref* sender);
    void resume(engine::Ref* sender);
    void setVisibleHorizontalSlider(bool visible);
    void setVisibleVerticalSlider(bool visible);
    void setHorizontalSlider(TvSlider* slider);
    void setVerticalSlider(TvSlider* slider);
    TvSlider* getHorizontalSlider() const { return m_pHorizontalSlider.get(); }
    TvSlider* getVerticalSlider() const { return m_pVerticalSlider.get(); }
    // The next setContentSize adds a translucent layer over the view
    // rectangle and moves the view to (0, 0), once (a layout aid).
    void setScrollViewForTest(bool on) { m_bScrollViewForTest = on; }
    bool getScrollViewForTest() const { return m_bScrollViewForTest; }
    size_t getTouchCount() const { return m_pTouches.size(); }

    // A distance in points as inches on the screen.
    static float pointsToInches(float points);
    // The direction the angle lock chose for the gesture in progress, -1
    // for none (shared by every scroll view).
    static int getLockedDirection() { return s_nLockedDirection; }
    static constexpr float kMinMoveInches = 0.0625f;
    static constexpr float kDragStartDistance = 20;

protected:
    TvScrollView();

    // Inertia, once a frame after a fling.
    void deaccelerateScrolling(float dt);
    float draggingMoveFactor(float distance);
    // Takes the touch off the list; both flags clear when none is left.
    void dropTouch(engine::Touch* touch);
    bool hasTouch(engine::Touch* touch) const;
    // False when every touch is refused now (switches, visibility).
    bool acceptsTouches() const;
    bool lockedElsewhere() const;
    // Ends a gesture: lock released, the content's children hear touches again.
    void releaseGesture();
    void mapTouchListeners(TvBaseNode* recorder);
    void unmapTouchListeners(TvBaseNode* recorder);
    TvSlider* makeIndicator(int tag);
    // Snap target along one axis (origin: where page 0 lies).
    float pageTarget(float offset, float offsetAtDown, float dragSign, float page, float origin, bool useThreshold,
                     int fling, bool& pageChanged) const;

    bool m_bScrollViewForTest = false;
    int m_nScrollStyle = 0;
    TvScrollViewDelegate* m_pDelegate = nullptr;  // not owned
    int m_nDirection = kTvScrollViewDirectionVertical;
    float m_fLimitAngleTan = 0;
    bool m_bLimitAngle = false;
    engine::Node* m_pContainer = nullptr;  // a child of the view
    float m_fElementSpace = 0;
    std::vector<engine::RefPtr<engine::Node>> m_pElements;
    engine::Size m_tFixedElementSize;
    bool m_bUseFixedElementSize = false;
    bool m_bScrollEnable = true;
    bool m_bDragging = false;
    bool m_bTouchMoved = false;
    engine::Point m_tMaxInset;
    engine::Point m_tMinInset;
    bool m_bBounceable = true;
    bool m_bExpandTouchArea = true;
    engine::Point m_tScrollDistance;
    engine::Point m_tTouchPoint;
    float m_fTouchLength = 0;
    std::vector<engine::RefPtr<engine::Touch>> m_pTouches;
    engine::Size m_tViewSize;
    float m_fMinScale = 1, m_fMaxScale = 1;
    engine::RefPtr<TvSlider> m_pHorizontalSlider, m_pVerticalSlider;
    bool m_bPageChanged = false;
    bool m_bAnimatedScrolling = false;
    float m_fDragDistance = 0;
    float m_fDraggingMoveFactor = 1;
    bool m_bHasMaxOffset = false, m_bHasMinOffset = false;
    engine::Point m_tMaxOffset, m_tMinOffset;
    bool m_bSameDirection = false;
    float m_fLastMoveDistance = 0;
    engine::Point m_tOffsetAtTouchDown;
    // Where the touch listeners are recorded (the view, or its touch-area node).
    TvBaseNode* m_pTouchRecorder = nullptr;
    int m_nMappedMoveType = 0;

    static bool s_bAllScrollEnable;
    static int s_nLockedDirection;
};

}  // namespace tavrin
