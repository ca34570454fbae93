/*
 * Works through a queue of sheets, one load at a time. A request for a missing frame queues its
 * sheet and records the sprite; the per-frame callback starts the front sheet; its completion
 * fills or gives up the waiting sprites and takes the sheet off the queue. m_current names the
 * sheet being loaded and blocks a second start. m_running asks for ticks and m_paused holds them
 * back, so the scheduler target runs only while the first is set and the second is not.
 */
#include "movieclip/loader/TvAsyncSpriteLoader.h"

#include <algorithm>
#include <memory>

#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "movieclip/factory/PlaceholderSprite.h"
#include "movieclip/lib/TvTextureInfoLib.h"
#include "movieclip/loader/SheetFiles.h"

namespace tavrin {

namespace {
const char* const kFrameKey = "TvAsyncSpriteLoader::onEnterFrame";
}

TvAsyncSpriteLoader* TvAsyncSpriteLoader::instance() {
    static TvAsyncSpriteLoader* loader = new TvAsyncSpriteLoader();
    return loader;
}

TvAsyncSpriteLoader::TvAsyncSpriteLoader() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Scheduled once with interval 0, so it runs on each tick; from then on the loader pauses and
    // resumes it by target.
    scheduler->schedule([this](float dt) { onEnterFrame(dt); }, this, 0, false, kFrameKey);
    stopLoader();
}

std::optional<engine::Bytes> TvAsyncSpriteLoader::getAnimxmlFile(const std::string& path, size_t* size) {
    std::optional<engine::Bytes> bytes = engine::FileUtils::getInstance().getFileData(path, "rb");
    if (size) *size = bytes ? bytes->size() : 0;
    // With an empty queue this does no harm: the next tick finds nothing to load and stops the
    // loader again.
    instance()->startLoader();
    return bytes;
}

engine::Sprite* TvAsyncSpriteLoader::getBitmapByName(const std::string& frame) {
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        return engine::Sprite::createWithSpriteFrame(f);
    }
    std::string sheet;
    if (TvTextureInfoLib::instance()->getTextureListNameByFrameName(frame, sheet)) {
        engine::Sprite* sprite = getTempSpriteByName(sheet, frame);
        if (!m_running) startLoader();
        return sprite;
    }
    return createPlaceholderSprite();
}

engine::Sprite* TvAsyncSpriteLoader::getTempSpriteByName(const std::string& sheet, const std::string& frame) {
    engine::Sprite* sprite = engine::Sprite::create();
    // The waiting lists hold bare pointers that do not keep a sprite alive, so a destroyed sprite
    // has to be taken out of them here.
    sprite->setDestroyCallback([this](engine::Sprite* s) { unloadBitmap(s); });
    addPlistNameToQueue(sheet, sprite, frame);
    return sprite;
}

// Only queues. The caller must also see that the loader runs, as getBitmapByName does.
void TvAsyncSpriteLoader::addPlistNameToQueue(const std::string& sheet, engine::Sprite* sprite,
                                              const std::string& frame) {
    // A sheet has one place in the queue however many sprites want it. It keeps that place while
    // it loads, so a sprite that comes late still joins the running load.
    if (std::find(m_queue.begin(), m_queue.end(), sheet) == m_queue.end()) m_queue.push_back(sheet);
    m_waiting[sheet].push_back(sprite);
    m_spriteFrames[sprite] = frame;
}

void TvAsyncSpriteLoader::unloadBitmap(engine::Node* node) {
    auto* sprite = static_cast<engine::Sprite*>(node);
    // A sprite that was already filled or given up is no longer in this map, which saves the walk
    // over the lists. The sheet itself stays queued even when its last sprite goes.
    if (!m_spriteFrames.erase(sprite)) return;
    for (auto& entry : m_waiting) {
        auto& list = entry.second;
        list.erase(std::remove(list.begin(), list.end(), sprite), list.end());
    }
}

void TvAsyncSpriteLoader::startLoader() {
    m_running = true;
    // While paused only the flag is set; resumeLoader reads it and resumes the target then.
    if (!m_paused) engine::Director::getInstance()->getScheduler()->resumeTarget(this);
}

void TvAsyncSpriteLoader::stopLoader() {
    m_running = false;
    engine::Director::getInstance()->getScheduler()->pauseTarget(this);
}

void TvAsyncSpriteLoader::pauseLoader() {
    m_paused = true;
    engine::Director::getInstance()->getScheduler()->pauseTarget(this);
}

void TvAsyncSpriteLoader::resumeLoader() {
    m_paused = false;
    if (m_running) engine::Director::getInstance()->getScheduler()->resumeTarget(this);
}

void TvAsyncSpriteLoader::onEnterFrame(float) {
    if (m_paused) return;
    if (!m_queue.empty()) {
        loadNextPlistFile();
    } else {
        stopLoader();
    }
}

void TvAsyncSpriteLoader::loadNextPlistFile() {
    // Paused (a scene transition runs): no sheet starts.
    if (m_paused) return;
    // m_current is cleared only in removeFirstQueued, so each path below has to end in
    // setRealSpriteFrame or failLoadPlistFile; otherwise no further sheet would start.
    if (!m_current.empty() || engine::SpriteFrameCache::getInstance()->isAsyncLoading()) return;
    if (m_queue.empty()) return;
    m_current = m_queue.front();
    std::string sheet = m_current;
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    std::optional<SheetFiles> files = readSheetFiles(sheet);
    if (!files || files->texturePath.empty()) {
        // The failure is already known, but it is reported through the texture cache's pump, so it
        // completes outside this call just as a real load does.
        textures->runInNextPump([this, sheet] { failLoadPlistFile(sheet); });
        return;
    }
    if (engine::SpriteFrameCache::getInstance()->isSheetLoaded(files->sheetPath)) {
        textures->runInNextPump([this, sheet] { setRealSpriteFrame(sheet); });
        return;
    }
    // Shared with the callback, so the dictionary and paths outlive this function until the image
    // arrives.
    auto kept = std::make_shared<SheetFiles>(std::move(*files));
    textures->addImageAsync(
        kept->texturePath,
        [this, sheet, kept](engine::Texture2D* texture) {
            engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
            // The sheet may have been registered by another route, such as loadSheetNow, while its
            // image was loading.
            if (!frames->isSheetLoaded(kept->sheetPath)) {
                frames->addSpriteFramesWithDictionary(kept->dictionary, texture, kept->sheetPath);
            }
            setRealSpriteFrame(sheet);
        },
        [this, sheet](const std::string&) { failLoadPlistFile(sheet); });
}

void TvAsyncSpriteLoader::removeFirstQueued() {
    if (!m_queue.empty()) m_queue.erase(m_queue.begin());
    m_current.clear();
}

void TvAsyncSpriteLoader::setRealSpriteFrame(const std::string& sheet) {
    // A completion counts only for the sheet being loaded at the front of the queue; a stray one
    // changes nothing.
    if (m_queue.empty() || m_current != sheet || m_queue.front() != sheet) return;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    auto waiting = m_waiting.find(sheet);
    if (waiting != m_waiting.end()) {
        std::vector<engine::Sprite*> sprites;
        // The list is taken out before any sprite is touched, so the loop does not depend on
        // m_waiting staying unchanged.
        sprites.swap(waiting->second);
        m_waiting.erase(waiting);
        for (engine::Sprite* sprite : sprites) {
            auto frame = m_spriteFrames.find(sprite);
            // unloadBitmap erases destroyed sprites from the map, so a pointer missing here must
            // not be used.
            if (frame == m_spriteFrames.end()) continue;
            // A frame the sheet lacks leaves the sprite empty.
            if (engine::SpriteFrame* f = frames->getSpriteFrameByName(frame->second)) sprite->setDisplayFrame(f);
            m_spriteFrames.erase(frame);
        }
    }
    removeFirstQueued();
}

void TvAsyncSpriteLoader::failLoadPlistFile(const std::string& sheet) {
    if (m_queue.empty() || m_current != sheet || m_queue.front() != sheet) return;
    auto waiting = m_waiting.find(sheet);
    if (waiting != m_waiting.end()) {
        // The sprites stay empty and are forgotten. The sheet is not retried by itself, but a
        // later request queues it anew.
        for (engine::Sprite* sprite : waiting->second) m_spriteFrames.erase(sprite);
        m_waiting.erase(waiting);
    }
    removeFirstQueued();
}

}  // namespace tavrin
