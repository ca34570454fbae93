#pragma once
// A delay-init layout that scrolls its slots along one axis (x for type 1,
// y for type 2). It asks the scripts for missing elements near the view,
// one at a time, hides elements that leave the view (a hidden element is
// also taken off the scroller, its slot keeps it), and moves with its own
// physics on the frame's dt: inertia with damping, bounded overshoot, timed
// returns, sprints and optional snapping to element positions.
//
// The scroll distance d shifts the content: positive moves it right
// (type 1) or up (type 2). The view is the clipping rectangle given by
// setVisibleRect; without one nothing counts as visible.
//
// Motion states: 100 idle, 101 inertia, 102 return from a bound, 103
// sprint, 104 return to a fixed index. A finger down always stops motion.

#include <vector>

#include "engine/base/RefPtr.h"
#include "host/bridge/TvLuaFunctionDelegate.h"
#include "widgets/layout/TvLayoutWithDelayInit.h"

namespace tavrin {

class TvEvent;

class TvScrollerWithDelayInit : public TvLayoutWithDelayInit {
public:
    enum MoveState { kIdle = 100, kInertia = 101, kReturnFromBound = 102, kSprint = 103, kReturnToIndex = 104 };

    static float maxSpeedDefault;
    static float dampingDefault;
    static float defaultReturnDuration;
    static float fixedTimeInnerFactor;
    static float defaultLeastStartSpeedForSprintMove;
    static float defaultFavFactorForFixedIndexMove;
    static float defaultSprintDuration;
    static float defaultLeastDistanceForTriggerTouchMove;
    static float defaultDirectionTanTouchMove;

    static TvScrollerWithDelayInit* create(int type, float limit, float hGap, float vGap, float defaultWidth,
                                           float defaultHeight, int fitMode, int maxCount, bool touchEnable);
    ~TvScrollerWithDelayInit() override;
    CORVEL_SCRIPT_OBJECT("TvScrollerWithDelayInit", TvLayoutWithDelayInit);

    virtual bool init(int type, float limit, float hGap, float vGap, float defaultWidth, float defaultHeight,
                      int fitMode, int maxCount, bool touchEnable);
    // The view (clipping rectangle), the offsets added to the scroll
    // distance and the number of extra slots requested beyond each end.
    virtual void setVisibleRect(const engine::Rect& rect, int offsetX, int offsetY, int buffCount);
    // Without request the layout refresh; with it a request pass (and a
    // snap when snapping).
    virtual void refresh(bool request);
    void refresh() override { refresh(false); }
    virtual void changeElementVisibleStatus(int index, engine::Node* node, bool visible);

    void setIsScrollerTouchEnable(bool enable);
    bool getIsScrollerTouchEnable() const { return m_bIsScrollerTouchEnable; }
    void setScrollDistance(float distance);
    float getScrollDistance() const { return m_fScrollDistance; }
    // Script pairs (target, function); both are called with the slot index
    // and this scroller.
    void setLuaRequestElementCallback(int target, int handler);
    void setLuaElementInVisibleNotifyCallback(int target, int handler);
    void checkAndRequestElements(bool relayout);
    bool setToScrollIndex(int index, bool animated, bool relayout);
    void makeElementVisibleAtIndex(int index, int margin, bool relayout);
    void setIsMustStopAtFxiedIndex(bool on);
    bool getIsMustStopAtFxiedIndex() const { return m_bIsMustStopAtFxiedIndex; }
    int getScrollIndex() const { return m_nScrollIndex; }
    void checkArriveBoundAndLockScrollDistance(bool relayout, bool allowPass);
    float getScrollDistanceNearestAndCanPassBoundCheck(float distance, bool relayout, bool allowPass);
    void resetNeedVisibleStatus();
    engine::Node* getPBgNodeForTouchHit() const { return m_pBgNodeForTouchHit.get(); }
    void setPBgNodeForTouchHit(engine::Node* node);

    int getBuffElementSize() const { return m_nBuffElementSize; }
    void setBuffElementSize(int size) { m_nBuffElementSize = size < 0 ? 0 : size; }
    float getAllowMaxMoveSpeed() const { return m_fAllowMaxMoveSpeed; }
    void setAllowMaxMoveSpeed(float speed) { m_fAllowMaxMoveSpeed = speed; }
    bool getIsAllowIgnoreScrollCheckWhenDrag() const { return m_bIsAllowIgnoreScrollCheckWhenDrag; }
    void setIsAllowIgnoreScrollCheckWhenDrag(bool allow) { m_bIsAllowIgnoreScrollCheckWhenDrag = allow; }
    float getBasicFavFactor() const { return m_fBasicFavFactor; }
    void setBasicFavFactor(float factor) { m_fBasicFavFactor = factor; }
    float getLeastDistanceForStartMove() const { return m_fLeastDistanceForStartMove; }
    void setLeastDistanceForStartMove(float distance) { m_fLeastDistanceForStartMove = distance; }
    bool getIsUseTouchMoveAsDown() const { return m_bIsUseTouchMoveAsDown; }
    void setIsUseTouchMoveAsDown(bool on) { m_bIsUseTouchMoveAsDown = on; }
    float getOffsetX() const { return m_fOffsetX; }
    void setOffsetX(float offset) { m_fOffsetX = offset; }
    float getOffsetY() const { return m_fOffsetY; }
    void setOffsetY(float offset) { m_fOffsetY = offset; }
    float getAllowMinDirectionTanTouchMove() const { return m_fAllowMinDirectionTanTouchMove; }
    void setAllowMinDirectionTanTouchMove(float tan) { m_fAllowMinDirectionTanTouchMove = tan; }
    float getAllowMaxDirectionTanTouchMove() const { return m_fAllowMaxDirectionTanTouchMove; }
    void setAllowMaxDirectionTanTouchMove(float tan) { m_fAllowMaxDirectionTanTouchMove = tan; }
    bool getIsEnableDirectionCheck() const { return m_bIsEnableDirectionCheck; }
    void setIsEnableDirectionCheck(bool on) { m_bIsEnableDirectionCheck = on; }

    int getRenderStartIndex() const override { return m_nRenderStartIndex; }
    int getRenderEndIndex() const override { return m_nRenderEndIndex + 1; }

    // Read by tests and scripts that show the motion.
    int getMoveState() const { return m_nMoveState; }
    float getSpeed() const { return m_fSpeed; }
    float getDamping() const { return m_fDamping; }
    float getPassAllowance() const { return m_fPassAllowance; }
    void setPassAllowance(float allowance) { m_fPassAllowance = allowance; }
    float getReturnDuration() const { return m_fReturnDuration; }
    void setReturnDuration(float duration) { m_fReturnDuration = duration; }
    bool getIsMoving() const { return m_bMoving; }
    // The distance that brings slot `index` to the start of the view.
    float getScrollDistanceFromIndex(int index);
    int getLogicVisibleElementStartIndex(bool relayout);
    int getLogicVisibleElementEndIndex(bool relayout);
    // The snap index for distance d and favour f.
    int getNextIndexWithFavFavAndAtFixedIndex(float distance, float favour);

    void update(float dt) override;

    // Snapping on at index 0, without the immediate snap (the pagers start so).
    void startAtFirstPage() {
        m_bIsMustStopAtFxiedIndex = true;
        m_nScrollIndex = 0;
    }

protected:
    TvScrollerWithDelayInit() = default;
    using TvLayoutWithDelayInit::init;


    void setNeedVisibleStartIndex(int start);
    void setNeedVisibleEndIndex(int end);
    void setScrollIndex(int index);
    void startInertia(float speed);
    void startReturnFromBound();
    void startReturnToFixedIndex(float favour);
    void startSprintToIndex(int index);
    void startSprintToDistance(float distance);
    void startTimedReturn(float target);
    void stopMotion();
    // Per-frame updates on (once).
    void runMotion();
    void onElementRectsChanged(int from, int to) override;
    // The size of the axis a missing element occupies.
    float defaultAxisSize() const;

    void onTouchDown(TvEvent* event);
    void onTouchMove(TvEvent* event);
    void onTouchUp(TvEvent* event);
    void onTouchRollIn(TvEvent* event);
    void beginTouch();

    int m_nMoveState = kIdle;
    float m_fSpeed = 0;
    float m_fDamping = dampingDefault;
    bool m_bAutoSpeedFromView = true;
    float m_fMaxSpeedFactor = 3.0f;
    float m_fDampingFactor = 1.0f;
    float m_fAllowMaxMoveSpeed = maxSpeedDefault;
    float m_fRemainTime = 0;
    float m_fMoveStartDistance = 0;
    float m_fMoveDeltaDistance = 0;
    float m_fReturnDuration = defaultReturnDuration;
    bool m_bIsMustStopAtFxiedIndex = false;
    float m_fBasicFavFactor = defaultFavFactorForFixedIndexMove;
    int m_nScrollIndex = -1;
    float m_fLeastStartSpeedForSprintMove = defaultLeastStartSpeedForSprintMove;
    int m_nSprintIndex = 0;
    float m_fSprintTarget = 0;
    float m_fSprintDuration = defaultSprintDuration;
    int m_nRenderStartIndex = 0;
    int m_nRenderEndIndex = 0;
    float m_fOffsetX = 0;
    float m_fOffsetY = 0;
    engine::RefPtr<engine::Node> m_pBgNodeForTouchHit;
    int m_nBuffElementSize = 0;
    float m_fScrollDistance = 0;
    float m_fLastRequestDistance = -2147483648.0f;
    float m_fPassAllowance = 80;
    bool m_bMoving = false;
    float m_fLeastDistanceForStartMove = defaultLeastDistanceForTriggerTouchMove;
    float m_fPendingMove = 0;
    bool m_bIsScrollerTouchEnable = false;
    bool m_bIsAllowIgnoreScrollCheckWhenDrag = true;
    bool m_bTouching = false;
    bool m_bIsUseTouchMoveAsDown = false;
    engine::RefPtr<TvLuaFunctionDelegate> m_pRequestElementCallback;
    engine::RefPtr<TvLuaFunctionDelegate> m_pElementInVisibleCallback;
    bool m_bIsEnableDirectionCheck = false;
    float m_fAllowMinDirectionTanTouchMove = -defaultDirectionTanTouchMove;
    float m_fAllowMaxDirectionTanTouchMove = defaultDirectionTanTouchMove;

private:
    // Largest leading and trailing edge along the axis of slots 0..i.
    struct EdgeExtremes {
        float lead, trail;
    };
    std::vector<EdgeExtremes> m_vEdgeExtremes;
    bool m_bUpdating = false;
};

}  // namespace tavrin
