/*
 * Derives scale, design size and viewport from the frame size, the requested design size and the
 * policy. Both setters end in updateDesignResolution, and the visible area, touch conversion and
 * scissor read its results. NullGLView plugs into the same path and records the pixel scissor
 * instead of applying it.
 */
#include "engine/director/GLView.h"

#include <algorithm>
#include <cmath>

namespace engine {

GLView::GLView() = default;
GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A non-positive size is ignored whole, policy included, which also keeps zero out of the
    // divisions.
    if (width <= 0 || height <= 0) return;
    m_requestedDesignSize = Size(width, height);
    m_resolutionPolicy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    if (m_resolutionPolicy == ResolutionPolicy::UNKNOWN || m_requestedDesignSize.width <= 0 ||
        m_requestedDesignSize.height <= 0) {
        // Without a usable design size, points equal pixels.
        m_designResolutionSize = m_frameSize;
        m_scaleX = m_scaleY = 1;
        m_viewPortRect = Rect(0, 0, m_frameSize.width, m_frameSize.height);
        return;
    }
    Size design = m_requestedDesignSize;
    float sx = m_frameSize.width / design.width;
    float sy = m_frameSize.height / design.height;
    switch (m_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            // Frame 1280x720 with design height 320: scale 2.25, width 568.9 rounded up to 569.
            // The request itself is kept, so a later resize starts from it again.
            design.width = std::ceil(m_frameSize.width / sx);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            design.height = std::ceil(m_frameSize.height / sy);
            break;
        default:  // EXACT_FIT
            break;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    m_designResolutionSize = design;
    float vw = design.width * sx, vh = design.height * sy;
    // Centres the design. Design 480x360 at scale 2 on a 960x640 frame is 720 high, so y starts at
    // (640 - 720) / 2 = -40.
    m_viewPortRect = Rect((m_frameSize.width - vw) / 2, (m_frameSize.height - vh) / 2, vw, vh);
}

Size GLView::getVisibleSize() const {
    // Only this policy crops: in that same case 640 / 2 = 320 of the 360 points show, starting at
    // 20.
    if (m_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    }
    return m_designResolutionSize;
}

Point GLView::getVisibleOrigin() const {
    if (m_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        return Point((m_designResolutionSize.width - visible.width) / 2,
                     (m_designResolutionSize.height - visible.height) / 2);
    }
    return Point();
}

Point GLView::convertFrameToView(float x, float y) const {
    return Point((x - m_viewPortRect.origin.x) / m_scaleX, (y - m_viewPortRect.origin.y) / m_scaleY);
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    m_scissorRect = Rect(x, y, w, h);
    // Floor after adding 0.5 rounds negative offsets to the nearest pixel too, where a bare cast
    // would cut towards zero.
    applyScissorInPixels(static_cast<int>(std::floor(x * m_scaleX + m_viewPortRect.origin.x + 0.5f)),
                         static_cast<int>(std::floor(y * m_scaleY + m_viewPortRect.origin.y + 0.5f)),
                         static_cast<int>(std::floor(w * m_scaleX + 0.5f)),
                         static_cast<int>(std::floor(h * m_scaleY + 0.5f)));
}

NullGLView* NullGLView::create(float frameWidth, float frameHeight, const std::string& name) {
    NullGLView* view = new NullGLView();
    view->setViewName(name);
    view->setFrameSize(frameWidth, frameHeight);
    // The caller must retain the view to keep it past the next pool drain.
    view->autorelease();
    return view;
}

void NullGLView::applyScissorInPixels(int x, int y, int w, int h) {
    m_scissorPixels = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

}  // namespace engine
