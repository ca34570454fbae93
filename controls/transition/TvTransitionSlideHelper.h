#pragma once
// Slides the view across the container's width: in from the right (from
// the left when reversed) to x = 0, out to the left (to the right). In
// and out run together: the incoming view does not wait.

#include "controls/transition/TvTransitionBaseHelper.h"

namespace tavrin {

class TvTransitionSlideHelper : public TvTransitionBaseHelper {
public:
    // A time ≤ 0 keeps the default 0.5 s.
    static TvTransitionSlideHelper* create(const engine::Rect& rect, float inTime = 0, float outTime = 0);
    CORVEL_SCRIPT_OBJECT("TvTransitionSlideHelper", TvTransitionBaseHelper);

    void startTransitionIn(bool reverse) override;
    void startTransitionOut(bool reverse) override;
    const engine::Rect& getSlideRect() const { return m_tSlideRect; }

    static constexpr int kSlideActionTag = 0x7EA3;

private:
    TvTransitionSlideHelper() { m_bWaitTransOut = false; }
    engine::Rect m_tSlideRect;
};

}  // namespace tavrin
