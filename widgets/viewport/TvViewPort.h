#pragma once
// A clipped window onto one large child node that one finger drags and two
// fingers zoom. The child is kept inside limits (or where the script's
// position callback says), the zoom snaps to its bounds when a pinch ends,
// any child point can be centred, the child can shake, and scripts are
// told about scale changes.
//
// Container coordinates are the view port's own space (the window, origin
// at its lower left); child coordinates are the child's own space. Touch
// input is on while setTouchMoveEnable(true): one finger through the node
// touch events, two through the shared two-finger router, which stays on
// while any view port has input on.

#include <map>

#include "engine/base/RefPtr.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/node/TvBaseNode.h"
#include "host/bridge/TvLuaFunctionDelegate.h"

namespace tavrin {

class TvEvent;

class TvViewPort : public TvBaseNode {
public:
    // The scale never goes below this (a flipped child is no zoom).
    static constexpr float kSmallestScale = 0.01f;
    // Finger distance change per unit of scale.
    static constexpr float kPinchPointsPerScale = 320;

    static TvViewPort* create(const engine::Rect& rect, engine::Node* child);
    ~TvViewPort() override;
    CORVEL_SCRIPT_OBJECT("TvViewPort", TvBaseNode);

    virtual bool init(const engine::Rect& rect, engine::Node* child);
    // The area of the child that may be shown; the smallest scale becomes
    // the one at which it still covers the window. A zero side is ignored.
    void setViewRect(const engine::Rect& rect);
    // The shown area at the current scale.
    engine::Rect getViewRect() const { return m_tScaledChildRect; }
    void setTouchMoveEnable(bool enable);
    bool getTouchMoveEnable() const { return m_bTouchMoveEnable; }
    // Clamped to the bounds (0: none) and to kSmallestScale; the position
    // is checked and the scale callbacks run.
    void setChildScale(float scale);
    float getChildScale() const;
    void centerPoint(const engine::Point& childPoint);
    void shakeView(float amplitudeX, float amplitudeY, int frames);
    // 0 leaves a bound unset.
    void setMaxAndMinScale(float maxScale, float minScale);
    float getMaxChildScale() const { return m_fMaxChildScale; }
    float getMinChildScale() const { return m_fMinChildScale; }
    // A script pair answering the child's position for a proposed one.
    void setValidPositionCall(int handler, int target);
    void setScaleLuaCallBack(int handler, int target, long key);
    void cancelScaleLuaCallBack(long key);
    engine::Point getCurrentCenterPoint() const;

    engine::Point convertToViewPos(const engine::Point& containerPoint) const;
    engine::Point convertToContainerPos(const engine::Point& childPoint) const;
    engine::Point getValidPosition(const engine::Point& childPosition);
    void checkPosition();
    void moveChildPointToContainerPoint(const engine::Point& childPoint, const engine::Point& containerPoint);
    void setChildScaleActionCall();
    void startShakeView();
    void stopShakeView();
    void onUpdateShake(float dt);

    void touchDown(TvEvent* event);
    void touchMove(TvEvent* event);
    void touchUp(TvEvent* event);
    void touchRollIn(TvEvent* event);
    void touchRollOut(TvEvent* event);
    void touchesBegin(TvEvent* event);
    void touchesMove(TvEvent* event);
    void touchesEnd(TvEvent* event);

    engine::Node* getChild() const { return m_pChild.get(); }
    bool isMoving() const { return m_bMoving; }
    bool isMultiTouching() const { return m_bMultiTouching; }
    bool isShaking() const { return m_bShaking; }
    // View ports with input on right now (the router is on while > 0).
    static int inputUserCount() { return s_nInputUsers; }

protected:
    TvViewPort() = default;
    // Scale and shown area without the position check or the callbacks.
    void applyChildScale(float scale);
    float limitScale(float scale) const;
    void updatePinch();

    bool m_bTouchMoveEnable = false;
    bool m_bTouchDown = false;
    bool m_bMoving = false;
    bool m_bMultiTouching = false;
    engine::Point m_tPinchCenter;
    engine::Rect m_tViewRect;
    engine::RefPtr<engine::Node> m_pChild;
    engine::Rect m_tChildRect;
    engine::Rect m_tScaledChildRect;
    engine::Point m_tShakeOrigin;
    float m_fShakeAmplitudeX = 0;
    float m_fShakeAmplitudeY = 0;
    float m_fPinchDistance = 0;
    float m_fMinChildScale = 0;
    float m_fMaxChildScale = 0;
    int m_nShakeCount = 0;
    int m_nShakeStep = 0;
    int m_nValidPositionHandler = 0;
    int m_nValidPositionTarget = 0;
    std::map<long, engine::RefPtr<TvLuaFunctionDelegate>> m_mScaleCallbacks;
    bool m_bShaking = false;

private:
    static int s_nInputUsers;
};

}  // namespace tavrin
