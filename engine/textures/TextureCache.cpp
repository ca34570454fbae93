/*
 * Maps keys to reference-counted textures and loads image files either at once or through one
 * worker thread. An asynchronous request stays in m_pending until it is delivered and, if it needs
 * decoding, also waits in m_queue. The worker decodes it without holding the lock and marks it
 * done; pump then uploads the pixels and runs the callbacks. The mutex covers the request lists,
 * the deferred calls and the stop flag, but not the texture map, which therefore belongs to the
 * rendering thread alone.
 */
#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/textures/Image.h"
#include "engine/textures/ResourceFile.h"

namespace engine {

namespace {
TextureCache* g_instance = nullptr;
}

namespace {
int g_purgeHook = 0;
}

TextureCache* TextureCache::getInstance() {
    if (!g_instance) {
        g_instance = new TextureCache();
        // A memory warning (the director's purge) lets go of what no one uses.
        g_purgeHook = Director::getInstance()->addPurgeCacheHook([] {
            if (g_instance) g_instance->removeUnusedTextures();
        });
    }
    return g_instance;
}

void TextureCache::destroyInstance() {
    if (g_purgeHook) Director::getInstance()->removePurgeCacheHook(g_purgeHook);
    g_purgeHook = 0;
    delete g_instance;
    g_instance = nullptr;
}

// The flag is set under the lock so that the worker cannot miss it between testing its condition
// and going to sleep. The join has to finish before the members go, since the worker uses the
// mutex and the queue. Requests not yet delivered are dropped without a callback.
TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

// The rule is asked only about Automatic requests and writes into a copy. If it returns false or
// picks a format that cannot be uploaded, the request comes back unchanged.
PixelFormat TextureCache::formatFor(const std::string& fullPath, PixelFormat requested) const {
    PixelFormat chosen = requested;
    if (requested == PixelFormat::Automatic && m_formatRule && m_formatRule(fullPath, chosen) &&
        isUploadable(chosen))
        return chosen;
    return requested;
}

Texture2D* TextureCache::addImage(const std::string& path, PixelFormat format) {
    if (path.empty()) return nullptr;
    auto it = m_textures.find(path);
    // A hit is returned whatever format is asked for now; changing the format takes reloadTexture.
    if (it != m_textures.end()) return it->second.get();
    std::string fullPath = resolveResourcePath(path);
    format = formatFor(fullPath, format);
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithFile(fullPath)) return nullptr;
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    // Set before the init, because initWithImage keeps a second copy of the pixels in memory when
    // it finds no file path.
    texture->setFilePath(fullPath);
    if (!texture->initWithImage(image.get(), format)) return nullptr;
    m_textures[path] = texture;
    // The map now holds the only reference, so a caller must retain the texture if it is to
    // outlast a purge or a removal.
    return texture.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key, PixelFormat format) {
    if (!image || key.empty()) return nullptr;
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second.get();
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image, format)) return nullptr;
    m_textures[key] = texture;
    return texture.get();
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    m_textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second.get();
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const auto& e : m_textures)
        if (e.second.get() == texture) return e.first;
    return std::string();
}

void TextureCache::removeTexture(Texture2D* texture) {
    // The same texture may be registered under several keys, so the search goes on after the first
    // match.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) it = m_textures.erase(it);
        else ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) { m_textures.erase(key); }

void TextureCache::removeAllTextures() { m_textures.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the map's own reference, so nobody else holds the texture.
        if (it->second->getReferenceCount() == 1) it = m_textures.erase(it);
        else ++it;
    }
}

// Reaches textures that were never in this cache too.
void TextureCache::reloadAllTextures() { Texture2D::reloadAllLiveTextures(); }

bool TextureCache::reloadTexture(const std::string& key, PixelFormat format) {
    Texture2D* t = getTextureForKey(key);
    return t && t->reloadWithFormat(format);
}

size_t TextureCache::getTotalBytes() const {
    size_t total = 0;
    for (const auto& e : m_textures) total += e.second->getBytes();
    return total;
}

std::vector<TextureCache::FileTextureRecord> TextureCache::getFileTextures() const {
    std::vector<FileTextureRecord> out;
    for (const auto& e : m_textures)
        if (e.second->isFileBacked())
            out.push_back({e.first, e.second->getFilePath(), e.second->getPixelFormat(), e.second->getRequestedFormat()});
    return out;
}

void TextureCache::startWorker() {
    if (!m_worker.joinable()) m_worker = std::thread([this] { workerLoop(); });
}

void TextureCache::addImageAsync(const std::string& path, LoadedCallback onLoaded, FailedCallback onFailed,
                                 PixelFormat format) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& r : m_pending)
        if (r->key == path && r->requested == format) {
            r->callbacks.emplace_back(std::move(onLoaded), std::move(onFailed));
            return;
        }
    auto r = std::make_shared<Request>();
    r->key = path;
    r->requested = r->format = format;
    r->callbacks.emplace_back(std::move(onLoaded), std::move(onFailed));
    m_pending.push_back(r);
    if (path.empty()) {
        // Marked finished but left for pump, so the failure callback does not run inside this
        // call.
        r->done = r->failed = true;
        return;
    }
    if (m_textures.count(path)) {
        r->done = true;  // handed over at the next pump
        return;
    }
    r->path = resolveResourcePath(path);
    r->format = formatFor(r->path, format);
    // Only requests that need decoding get here, and the first of them starts the thread. The
    // worker cannot take the request before the lock is released on return.
    m_queue.push_back(r);
    startWorker();
    m_wake.notify_one();
}

void TextureCache::unbindImageAsync(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& r : m_pending)
        if (r->key == path) r->callbacks.clear();
}

size_t TextureCache::pendingAsyncLoads() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size();
}

void TextureCache::workerLoop() {
    for (;;) {
        std::shared_ptr<Request> r;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // Tested before the queue is read, so shutting down does not wait for queued images.
            if (m_stop) return;
            r = m_queue.front();
            m_queue.pop_front();
        }
        Image::Pixels pixels;
        // Runs without the lock, so requests can be added and pump can run during a slow decode.
        // The shared pointer keeps the request alive meanwhile.
        bool ok = Image::decodeFile(r->path, pixels);
        std::lock_guard<std::mutex> lock(m_mutex);
        r->pixels = std::move(pixels);
        r->failed = !ok;
        // Set under the same lock as the pixels, so pump sees either an unfinished request or a
        // complete one.
        r->done = true;
    }
}

// Finished requests and deferred calls are moved out under the lock and handled after it is
// released. A callback may therefore call addImageAsync or runInNextPump without deadlock, and
// what it adds waits for a later pump.
void TextureCache::pump() {
    std::vector<std::shared_ptr<Request>> ready;
    std::vector<std::function<void()>> deferred;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        deferred.swap(m_deferred);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if ((*it)->done) {
                ready.push_back(*it);
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& r : ready) {
        Texture2D* texture = nullptr;
        if (!r->failed) {
            // Looked up again because the key may have been filled since the request was made, by
            // addImage or by a request for another format. The cached texture then wins and the
            // decoded pixels are discarded.
            texture = getTextureForKey(r->key);
            auto image = RefPtr<Image>::adopt(new Image());
            if (!texture && image->initWithPixels(std::move(r->pixels))) {
                auto t = RefPtr<Texture2D>::adopt(new Texture2D());
                t->setFilePath(r->path);
                if (t->initWithImage(image.get(), r->format)) {
                    m_textures[r->key] = t;
                    texture = t.get();
                }
            }
        }
        r->pixels = Image::Pixels();  // not needed any more
        if (!texture) log("TextureCache: asynchronous load of %s failed", r->key.c_str());
        for (auto& cb : r->callbacks) {
            if (texture) {
                if (cb.first) cb.first(texture);
            } else if (cb.second) {
                cb.second(r->key);
            }
        }
    }
    for (auto& fn : deferred) fn();
}

void TextureCache::runInNextPump(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deferred.push_back(std::move(fn));
}

}  // namespace engine
