#pragma once
// Textures by key (a file path, or any name an image was added under).
// Asynchronous loads decode on a worker thread; the GL upload and the
// callbacks happen on the rendering thread in pump(), which the render
// context runs at the start of every frame.

#include "engine/base/RefPtr.h"
#include "engine/script/ScriptType.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class TextureCache {
public:
    CORVEL_SCRIPT_CLASS("TextureCache");
    static TextureCache* getInstance();
    // Stops the loader thread (waiting for the image it decodes) and
    // drops every texture reference the cache holds.
    static void destroyInstance();

    // Loads (or finds) the texture of an image file. The key is the path
    // as given; the file is found through the resource path resolver.
    Texture2D* addImage(const std::string& path, PixelFormat format = PixelFormat::Automatic);
    // Uploads `image` under `key`; an existing texture for the key is kept.
    Texture2D* addImage(Image* image, const std::string& key, PixelFormat format = PixelFormat::Automatic);
    // Registers an existing texture under a key (replacing what was there).
    void addTexture(Texture2D* texture, const std::string& key);

    // Chooses the format of file textures asked for as Automatic (texture
    // quality rules); called with the resolved path, false leaves the
    // choice to the texture. Null removes the rule.
    using PixelFormatRule = std::function<bool(const std::string& fullPath, PixelFormat& format)>;
    void setPixelFormatRule(PixelFormatRule rule) { m_formatRule = std::move(rule); }

    Texture2D* getTextureForKey(const std::string& key) const;
    std::string getKeyForTexture(const Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures only the cache still references.
    void removeUnusedTextures();

    // After a lost context: every live texture is rebuilt.
    void reloadAllTextures();
    // Deletes and reloads one file texture in `format`.
    bool reloadTexture(const std::string& key, PixelFormat format);

    size_t getTextureCount() const { return m_textures.size(); }
    size_t getTotalBytes() const;

    struct FileTextureRecord {
        std::string key;
        std::string path;
        PixelFormat format;     // what it is stored as now
        PixelFormat requested;  // what it was asked for
    };
    // The file-backed textures, for reloading them in another quality.
    std::vector<FileTextureRecord> getFileTextures() const;

    // Asynchronous load. Exactly one of the callbacks runs, on the
    // rendering thread, in a later pump(). A texture already cached is
    // handed over at the next pump without decoding.
    using LoadedCallback = std::function<void(Texture2D*)>;
    using FailedCallback = std::function<void(const std::string& path)>;
    void addImageAsync(const std::string& path, LoadedCallback onLoaded, FailedCallback onFailed = nullptr,
                       PixelFormat format = PixelFormat::Automatic);
    // Forgets the callbacks of pending loads of `path` (their decoding
    // still finishes and the texture is cached).
    void unbindImageAsync(const std::string& path);
    size_t pendingAsyncLoads() const;
    // Uploads decoded images and runs their callbacks. Rendering thread.
    void pump();
    // Runs `fn` in the next pump, after the loads completed by then.
    void runInNextPump(std::function<void()> fn);

private:
    TextureCache() = default;
    ~TextureCache();
    void workerLoop();
    void startWorker();

    struct Request {
        std::string key;
        std::string path;
        PixelFormat requested;  // as asked for (requests for the same key and format share a decode)
        PixelFormat format;     // as uploaded (after the format rule)
        std::vector<std::pair<LoadedCallback, FailedCallback>> callbacks;
        Image::Pixels pixels;  // set by the worker
        bool done = false;
        bool failed = false;
    };

    PixelFormat formatFor(const std::string& fullPath, PixelFormat requested) const;

    std::map<std::string, RefPtr<Texture2D>> m_textures;
    PixelFormatRule m_formatRule;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Request>> m_queue;     // waiting for the worker
    std::vector<std::shared_ptr<Request>> m_pending;  // all not yet delivered, in request order
    std::vector<std::function<void()>> m_deferred;
    std::thread m_worker;
    bool m_stop = false;
};

}  // namespace engine
