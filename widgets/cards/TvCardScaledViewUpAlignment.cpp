/*
 * Places a scaled card so that it stays centred over its resting width while its top edge keeps to
 * height H.
 */
#include "widgets/cards/TvCardScaledViewUpAlignment.h"

namespace tavrin {

TvCardScaledViewUpAlignment* TvCardScaledViewUpAlignment::create(const engine::Size& viewSize,
                                                                 engine::Node* container) {
    auto* view = new TvCardScaledViewUpAlignment();
    if (!view->initStrip(viewSize, container, 0)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

engine::Point TvCardScaledViewUpAlignment::scaledPlace(const engine::Point& o, float s) const {
    const float W = m_tFixedElementSize.width;
    const float H = m_tFixedElementSize.height;
    // With W 300, H 200 and s 0.5, x moves right by 75 and y becomes 100; the origin's y plays no
    // part.
    return engine::Point(o.x - (s * W - W) * 0.5f, H - s * H);
}

}  // namespace tavrin
