#pragma once
// Tints a node's colour to a given colour.

#include "engine/actions/ActionInterval.h"

namespace tavrin {

class TvColorTo : public engine::ActionInterval {
public:
    static TvColorTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TvColorTo* create(float duration, const engine::Color3B& color) {
        return create(duration, color.r, color.g, color.b);
    }
    bool initWithDuration(float duration, uint8_t r, uint8_t g, uint8_t b);

    TvColorTo* clone() const override;
    TvColorTo* copyWithZone() const { return clone(); }
    void startWithTarget(engine::Node* target) override;
    // Each channel: integer part of from + (to - from) x t.
    void update(float t) override;

    CORVEL_SCRIPT_OBJECT("TvColorTo", engine::ActionInterval);

protected:
    TvColorTo() = default;

    engine::Color3B m_tTo{0, 0, 0};
    engine::Color3B m_tFrom{0, 0, 0};
};

}  // namespace tavrin
