#pragma once
// The GL view: the drawable surface as the director sees it. The renderer
// derives the EGL (Android) and SDL (desktop) backends from it; NullGLView
// is a surface-less view for tests, benchmarks and headless runs.
//
// Sizes: the frame size is the surface in pixels. The design resolution is
// the coordinate space the game is laid out in (points); the resolution
// policy decides the scale from design points to frame pixels and the
// viewport rectangle (in pixels, may start at negative offsets when the
// design overflows the frame).

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

class RenderContext;

enum class ResolutionPolicy {
    EXACT_FIT,     // stretch: scaleX = frameW / designW, scaleY = frameH / designH
    NO_BORDER,     // fill: scale = max(frameW / designW, frameH / designH), overflow cropped
    SHOW_ALL,      // fit: scale = min(...), borders
    FIXED_HEIGHT,  // scale = frameH / designH, design width adjusted to the frame
    FIXED_WIDTH,   // scale = frameW / designW, design height adjusted to the frame
    UNKNOWN,
};

class GLView : public Ref {
public:
    CORVEL_SCRIPT_CLASS("GLView", Ref);
    ~GLView() override;

    // ---- Backend operations ------------------------------------------
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    // Around each drawn frame (make current / bind, present). Empty here.
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // Closes the view (the desktop window). Empty here.
    virtual void end() {}
    // Shows or hides the soft keyboard. Empty here.
    virtual void setIMEKeyboardState(bool open) {}
    // Installs the view's own text-entry dialog (a desktop window's, a
    // headless view's answered by replay); false when the view has none and
    // the platform shell's dialog serves.
    virtual bool installTextEntryDialog() { return false; }
    // What the director draws with in this view's GL context (null: none).
    virtual RenderContext* getRenderContext() { return nullptr; }

    // ---- Sizes and the design resolution -----------------------------
    const Size& getFrameSize() const { return m_frameSize; }
    // Keeps the design resolution and policy, recomputing scale/viewport.
    virtual void setFrameSize(float width, float height);

    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size (after FIXED_* adjustment); the frame size when no
    // design resolution was set.
    const Size& getDesignResolutionSize() const { return m_designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_resolutionPolicy; }

    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Where the design rectangle lies on the frame, in pixels.
    const Rect& getViewPortRect() const { return m_viewPortRect; }

    // The part of the design space shown on the frame, in points.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    // A frame pixel (top-left origin, y down) to design points, keeping the
    // top-left origin (the touch "view" location).
    Point convertFrameToView(float x, float y) const;

    // ---- Scissor (clipping in design points, GL orientation) ---------
    // Converts to pixels through the scale and viewport and calls
    // applyScissorInPixels.
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual void setScissorEnabled(bool enabled) { m_scissorEnabled = enabled; }
    bool isScissorEnabled() const { return m_scissorEnabled; }
    // The last rectangle given to setScissorInPoints.
    const Rect& getScissorRect() const { return m_scissorRect; }
    virtual void setViewPortInPoints(float x, float y, float w, float h) {}

    void setViewName(const std::string& name) { m_viewName = name; }
    const std::string& getViewName() const { return m_viewName; }

protected:
    GLView();
    // Backend hook for setScissorInPoints. Empty here.
    virtual void applyScissorInPixels(int x, int y, int w, int h) {}
    void updateDesignResolution();

    Size m_frameSize;
    Size m_designResolutionSize;
    Size m_requestedDesignSize;  // as given, before FIXED_* adjustment
    ResolutionPolicy m_resolutionPolicy = ResolutionPolicy::UNKNOWN;
    float m_scaleX = 1, m_scaleY = 1;
    Rect m_viewPortRect;
    Rect m_scissorRect;
    bool m_scissorEnabled = false;
    std::string m_viewName;
};

// A view without a surface: always ready, counts swaps and frames, and
// records the scissor in pixels.
class NullGLView : public GLView {
public:
    static NullGLView* create(float frameWidth, float frameHeight, const std::string& name = "null");
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { ++m_swapCount; }
    void beginFrame() override { ++m_beginCount; }
    void endFrame() override { ++m_endCount; }
    long getSwapCount() const { return m_swapCount; }
    long getBeginFrameCount() const { return m_beginCount; }
    long getEndFrameCount() const { return m_endCount; }
    // Last pixel rectangle applied by setScissorInPoints.
    const Rect& getScissorInPixels() const { return m_scissorPixels; }

protected:
    void applyScissorInPixels(int x, int y, int w, int h) override;

private:
    long m_swapCount = 0, m_beginCount = 0, m_endCount = 0;
    Rect m_scissorPixels;
};

}  // namespace engine
