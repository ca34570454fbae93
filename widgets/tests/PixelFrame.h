#pragma once
// A headless GL frame for pixel checks: installs a GLViewHeadless of the
// given size as the director's view and reads back drawn frames.

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/GLViewHeadless.h"
#include "engine/textures/Image.h"

namespace widgettest {

class PixelFrame {
public:
    PixelFrame(int width, int height);
    ~PixelFrame();
    bool ready() const { return m_view && m_view->isOpenGLReady(); }
    // Draws one frame of the running scene and reads it back.
    void draw();
    // GL orientation (y up) of the last frame read back.
    engine::Color4B pixel(int x, int y) const;

private:
    engine::RefPtr<engine::GLViewHeadless> m_view;
    engine::RefPtr<engine::Image> m_frame;
    int m_width, m_height;
};

}  // namespace widgettest
