#pragma once
// A GL texture with its pixel format, pixel and point sizes and where its
// pixels came from, so that it can be rebuilt after a lost context or
// reloaded in another format.

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/GL.h"
#include "engine/textures/PixelFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image;
class GLProgram;

class Texture2D : public Ref {
public:
    CORVEL_SCRIPT_CLASS("Texture2D", Ref);
    Texture2D();
    ~Texture2D() override;

    static Texture2D* createWithImage(Image* image, PixelFormat format = PixelFormat::Automatic);

    // Converts the image's pixels to `format` on upload (Automatic: the
    // default alpha format for images with alpha, otherwise RGB888, or
    // RGB565 when the default is a 16-bit format). ETC takes the image as
    // the two-half layout.
    bool initWithImage(Image* image, PixelFormat format = PixelFormat::Automatic);
    // Pixels already laid out in `format`. The data is kept so that the
    // texture can be rebuilt after a lost context, unless told otherwise.
    bool initWithData(const void* data, size_t length, PixelFormat format, int pixelsWide, int pixelsHigh,
                      bool keepForReload = true);
    // Uninitialised pixels (render targets).
    bool initEmpty(int pixelsWide, int pixelsHigh, PixelFormat format = PixelFormat::RGBA8888);

    GLuint getName() const { return m_name; }
    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    // Size of the picture in pixels (the upper half for ETC textures).
    Size getContentSizeInPixels() const;
    Size getContentSize() const;  // in points
    PixelFormat getPixelFormat() const { return m_format; }
    bool isETC() const { return m_format == PixelFormat::ETC; }
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    void setPremultipliedAlpha(bool p) { m_premultiplied = p; }
    bool hasAlpha() const;
    size_t getBytes() const;

    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAliased() const { return m_antiAlias; }

    // The built-in program that draws this texture's format.
    GLProgram* getDefaultProgram() const;

    // File-backed textures (set by the texture cache).
    const std::string& getFilePath() const { return m_filePath; }
    void setFilePath(const std::string& path) { m_filePath = path; }
    bool isFileBacked() const { return !m_filePath.empty(); }
    // The format the file was asked for (may be Automatic).
    PixelFormat getRequestedFormat() const { return m_requested; }

    // Rebuilds the GL texture from the file, the kept data or (render
    // targets) as empty pixels. With contextLost the old name is not
    // deleted: it belongs to a context that is gone.
    bool reload(bool contextLost);
    // File-backed textures only: decode the file again in `format`.
    bool reloadWithFormat(PixelFormat format);

    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    // Pixels per point: the director's content scale factor.
    static void setContentScaleFactor(float scale);
    static float getContentScaleFactor();

    // Every texture alive, rebuilt after a lost context.
    static void reloadAllLiveTextures();
    static size_t liveTextureCount();

    static PixelFormat resolveFormat(PixelFormat requested, bool imageHasAlpha);

private:
    bool upload(const void* data, PixelFormat format, int w, int h);
    void releaseName(bool contextLost);
    void applyTexParameters();

    GLuint m_name = 0;
    int m_pixelsWide = 0, m_pixelsHigh = 0;
    PixelFormat m_format = PixelFormat::RGBA8888;
    PixelFormat m_requested = PixelFormat::Automatic;
    bool m_premultiplied = false;
    bool m_antiAlias = true;
    bool m_empty = false;
    std::string m_filePath;
    std::vector<uint8_t> m_reloadData;
};

}  // namespace engine
