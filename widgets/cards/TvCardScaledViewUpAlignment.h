#pragma once
// A scaled card carousel whose cards keep their tops level at the height
// of the element size.

#include "widgets/cards/TvCardScaledView.h"

namespace tavrin {

class TvCardScaledViewUpAlignment : public TvCardScaledView {
public:
    static TvCardScaledViewUpAlignment* create(const engine::Size& viewSize, engine::Node* container = nullptr);
    CORVEL_SCRIPT_OBJECT("TvCardScaledViewUpAlignment", TvCardScaledView);

protected:
    TvCardScaledViewUpAlignment() = default;
    engine::Point scaledPlace(const engine::Point& origin, float scale) const override;
};

}  // namespace tavrin
