#pragma once
// A slider: a movie clip with a thumb over a track, and a progress bar
// revealed up to the thumb. The parts are the clip's children
// "sliderThumb" (a button), "sliderTrack" and "SliderProgress" (sprites)
// when it has all three, else the images "sliderTrack.png",
// "sliderProgress.png" and "sliderThumb.png"; a missing image leaves its
// part out (and the slider then lays nothing out).
//
// Its enabled flag stays off (setEnabled does nothing), so a touch-down
// never starts a slide: the value follows the finger through moves only,
// and a tap leaves it where it is.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"
#include "movieclip/playback/TvMovieClip.h"
#include "widgets/control/TvControl.h"

namespace engine {
class Touch;
}

namespace tavrin {

class TvEvent;

// The clip base comes first: listeners are called through engine::Ref
// member pointers, which must not need a this-adjustment.
class TvSlider : public TvMovieClip, public TvControl {
public:
    // Null when the symbol is unknown.
    static TvSlider* create(const std::string& symbolName);
    static TvSlider* create(const char* symbolName);
    static TvSlider* create(int symbolId);
    explicit TvSlider(const std::string& symbolName) : TvMovieClip(symbolName) {}
    explicit TvSlider(const char* symbolName) : TvMovieClip(symbolName) {}
    explicit TvSlider(int symbolId) : TvMovieClip(symbolId) {}
    CORVEL_SCRIPT_OBJECT("TvSlider", TvMovieClip);

    bool init() override;

    virtual float getValue() const { return m_fValue; }
    // Clamps to the range, lays out, and raises CONTROL_EVENT_VALUECHANGED
    // (value: the slider's tag) when the slider has a dispatcher, even when
    // the value did not change.
    virtual void setValue(float value);
    virtual float getMinimumValue() const { return m_fMinimumValue; }
    // A minimum at or above the maximum moves the maximum to minimum + 1.
    virtual void setMinimumValue(float value);
    virtual float getMaximumValue() const { return m_fMaximumValue; }
    // A maximum at or below the minimum moves the minimum to maximum - 1.
    virtual void setMaximumValue(float value);
    virtual engine::Node* getThumbSprite() const { return m_pThumbSprite.get(); }
    virtual engine::Sprite* getProgressSprite() const { return m_pProgressSprite.get(); }
    virtual engine::Node* getBackgroundSprite() const { return m_pBackgroundSprite.get(); }
    // Inside the slider's box in its parent's space, widened by the
    // thumb's width (half on the left).
    virtual bool isTouchInside(engine::Touch* touch) const;
    virtual void touchBegan(TvEvent* event);
    virtual void touchMoved(TvEvent* event);
    virtual void touchEnded(TvEvent* event);

    void setEnabled(bool enabled) override {}
    void needsLayout() override;

    // The touch in the slider's space, x clamped to the track.
    engine::Point locationFromTouch(engine::Touch* touch) const;
    float valueForLocation(const engine::Point& location) const;
    void sliderBegan(const engine::Point& location);
    void sliderMoved(const engine::Point& location);
    void sliderEnded(const engine::Point& location);
    // Track, progress and thumb from the three images.
    void generateDefaultSprite();

protected:
    float trackWidth() const;

    float m_fValue = 0;
    float m_fMinimumValue = 0;
    float m_fMaximumValue = 0;
    engine::RefPtr<engine::Node> m_pThumbSprite;
    engine::RefPtr<engine::Sprite> m_pProgressSprite;
    engine::RefPtr<engine::Node> m_pBackgroundSprite;
};

}  // namespace tavrin
