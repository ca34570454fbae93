/*
 * Keeps sprite frames by name and loads them from plist sheets, each tied to one texture. A sheet
 * is parsed, its texture is found from the metadata or the sheet's own path, and each frame is
 * registered under its name and aliases. Three tables beside the frame map record which sheet owns
 * a name, which names a sheet brought in and which sheets are complete. They must change together,
 * so removals of single names go through forgetName. Asynchronous loading joins the same path once
 * the texture has arrived.
 */
#include "engine/textures/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/containers/PlistValue.h"
#include "engine/textures/ResourceFile.h"
#include "engine/textures/TextureCache.h"

#include <cmath>
#include <memory>
#include <optional>

namespace engine {

namespace {
SpriteFrameCache* g_instance = nullptr;

// A dot before the last slash belongs to a directory: ui/hero.plist becomes ui/hero.png, but
// v1.2/hero becomes v1.2/hero.png.
std::string replaceExtension(const std::string& path, const char* ext) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

// One frame of a sheet, in pixels.
struct FrameEntry {
    Rect rect;
    bool rotated = false;
    Point offset;
    Size original;
    std::vector<std::string> aliases;
};

// Brings the four sheet layouts to one form. It fails only for an unknown format or a missing
// rectangle; other absent keys take defaults.
bool readFrame(const PlistValue& d, int format, FrameEntry& f) {
    switch (format) {
        case 0: {
            f.rect = Rect(d.get("x") ? d.get("x")->asFloat() : 0, d.get("y") ? d.get("y")->asFloat() : 0,
                          d.get("width") ? d.get("width")->asFloat() : 0,
                          d.get("height") ? d.get("height")->asFloat() : 0);
            f.offset = Point(d.get("offsetX") ? d.get("offsetX")->asFloat() : 0,
                             d.get("offsetY") ? d.get("offsetY")->asFloat() : 0);
            // The original size may be stored negative or fractional: -31.5 becomes 32.
            float ow = d.get("originalWidth") ? std::fabs(d.get("originalWidth")->asFloat()) : 0;
            float oh = d.get("originalHeight") ? std::fabs(d.get("originalHeight")->asFloat()) : 0;
            f.original = Size(std::ceil(ow), std::ceil(oh));
            return true;
        }
        case 1:
        case 2: {
            const PlistValue* frame = d.get("frame");
            if (!frame) return false;
            f.rect = frame->asRect();
            // Only format 2 knows rotation; in format 1 the key is ignored even when present.
            f.rotated = format == 2 && d.get("rotated") && d.get("rotated")->asBool();
            if (const PlistValue* o = d.get("offset")) f.offset = o->asPoint();
            if (const PlistValue* s = d.get("sourceSize")) f.original = s->asSize();
            else f.original = f.rect.size;
            return true;
        }
        case 3: {
            const PlistValue* size = d.get("spriteSize");
            const PlistValue* rect = d.get("textureRect");
            if (!rect) return false;
            Rect tr = rect->asRect();
            // The position comes from textureRect but the size from spriteSize when given, since a
            // frame's size is that of the picture as shown.
            Size ss = size ? size->asSize() : tr.size;
            f.rect = Rect(tr.origin, ss);
            f.rotated = d.get("textureRotated") && d.get("textureRotated")->asBool();
            if (const PlistValue* o = d.get("spriteOffset")) f.offset = o->asPoint();
            if (const PlistValue* s = d.get("spriteSourceSize")) f.original = s->asSize();
            else f.original = ss;
            if (const PlistValue* a = d.get("aliases"))
                for (size_t i = 0; i < a->size(); ++i)
                    if (a->at(i)->isString()) f.aliases.push_back(a->at(i)->asString());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

namespace {
// Zero means that no hook is registered.
int g_purgeHook = 0;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_instance) {
        g_instance = new SpriteFrameCache();
        // Frames hold their textures: release the frames, then the textures
        // only they held.
        g_purgeHook = Director::getInstance()->addPurgeCacheHook([] {
            if (!g_instance) return;
            g_instance->removeUnusedSpriteFrames();
            TextureCache::getInstance()->removeUnusedTextures();
        });
    }
    return g_instance;
}

void SpriteFrameCache::destroyInstance() {
    // The hook goes first, so that the next getInstance can register a new one without leaving two
    // behind.
    if (g_purgeHook) Director::getInstance()->removePurgeCacheHook(g_purgeHook);
    g_purgeHook = 0;
    delete g_instance;
    g_instance = nullptr;
}

// For a sheet ui/hero.plist, the name a.png gives ui/a.png, /x/a.png is used as it is, and no name
// at all gives ui/hero.png.
std::string SpriteFrameCache::texturePathForSheet(const PlistValue& dict, const std::string& sheetFullPath) {
    const PlistValue* meta = dict.get("metadata");
    const PlistValue* name = meta ? meta->get("textureFileName") : nullptr;
    std::string file = name ? name->asString() : std::string();
    if (file.empty()) return replaceExtension(sheetFullPath, ".png");
    if (file[0] == '/') return file;
    return directoryOf(sheetFullPath) + file;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& dict, Texture2D* texture,
                                                      const std::string& sheet) {
    const PlistValue* frames = dict.get("frames");
    if (!texture || !frames || !frames->dictPtr()) {
        log("SpriteFrameCache: sheet %s has no frames or no texture", sheet.c_str());
        return false;
    }
    // A sheet without metadata or without a format entry is read as format 0.
    int format = 0;
    if (const PlistValue* meta = dict.get("metadata"))
        if (const PlistValue* f = meta->get("format")) format = f->asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: sheet %s has unsupported format %d", sheet.c_str(), format);
        return false;
    }
    for (const auto& entry : *frames->dictPtr()) {
        FrameEntry parsed;
        if (!readFrame(entry.second, format, parsed)) {
            log("SpriteFrameCache: frame %s of %s is malformed", entry.first.c_str(), sheet.c_str());
            // A malformed frame costs only itself: the rest are added and the sheet still counts
            // as loaded.
            continue;
        }
        RefPtr<SpriteFrame> ref = SpriteFrame::makeWithPixels(texture, parsed.rect, parsed.rotated, parsed.offset, parsed.original);
        SpriteFrame* frame = ref.get();
        // This must come before the ownership is written, because addSpriteFrame erases any owner
        // recorded for the name.
        addSpriteFrame(frame, entry.first);
        if (!sheet.empty()) {
            m_frameSheet[entry.first] = sheet;
            m_sheetFrames[sheet].push_back(entry.first);
        }
        for (const std::string& alias : parsed.aliases) {
            // Aliases share the one frame object, so a change made through one name shows under
            // all of them.
            addSpriteFrame(frame, alias);
            if (!sheet.empty()) {
                m_frameSheet[alias] = sheet;
                m_sheetFrames[sheet].push_back(alias);
            }
        }
    }
    // Frames added without a sheet name have no owner and cannot be removed by file.
    if (!sheet.empty()) m_loadedSheets.insert(sheet);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // Sheets are keyed by the name the caller passed, not the resolved path. A sheet already
    // loaded returns at once, and the texture argument is then not looked at.
    if (m_loadedSheets.count(plist)) return true;
    std::optional<PlistValue> dict = loadPlistFile(resolveResourcePath(plist));
    if (!dict) return false;
    return addSpriteFramesWithDictionary(*dict, texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (m_loadedSheets.count(plist)) return true;
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: cannot load texture %s for %s", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (m_loadedSheets.count(plist)) return true;
    std::string full = resolveResourcePath(plist);
    std::optional<PlistValue> dict = loadPlistFile(full);
    if (!dict) return false;
    // Built from the resolved path, so a relative texture name is looked up beside the sheet that
    // was actually found.
    std::string texturePath = texturePathForSheet(*dict, full);
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: cannot load texture %s for %s", texturePath.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(*dict, texture, plist);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    m_frames[name] = frame;
    // A frame put in by hand no longer belongs to the sheet that used the name before, so removing
    // that sheet leaves the new frame in place.
    m_frameSheet.erase(name);
}

// The pointer is borrowed: retain it if it must outlast the cache entry.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

// Leaves m_sheetFrames alone, because removeSpriteFramesFromFile is walking one of its lists when
// it calls this.
void SpriteFrameCache::forgetName(const std::string& name) {
    m_frames.erase(name);
    auto owner = m_frameSheet.find(name);
    if (owner != m_frameSheet.end()) {
        // The sheet is incomplete now: adding it again must load it again.
        m_loadedSheets.erase(owner->second);
        m_frameSheet.erase(owner);
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { forgetName(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_sheetFrames.find(plist);
    if (it != m_sheetFrames.end()) {
        for (const std::string& name : it->second) {
            auto owner = m_frameSheet.find(name);
            // If sheets A and B both define hero and B was added last, B owns the name, and
            // removing A must not take it away.
            if (owner != m_frameSheet.end() && owner->second == plist) forgetName(name);
        }
        m_sheetFrames.erase(it);
    }
    // Needed even after the loop: if every name has passed to other owners, forgetName was never
    // called for this sheet.
    m_loadedSheets.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    // Names are collected first because forgetName erases from m_frames, which would invalidate
    // the iterator of the loop.
    std::vector<std::string> names;
    for (const auto& e : m_frames)
        if (e.second->getTexture() == texture) names.push_back(e.first);
    for (const std::string& n : names) forgetName(n);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame registered under aliases is counted once per name.
    std::map<const SpriteFrame*, unsigned> names;
    for (const auto& e : m_frames) ++names[e.second.get()];
    std::vector<std::string> unused;
    for (const auto& e : m_frames)
        if (e.second->getReferenceCount() == names[e.second.get()]) unused.push_back(e.first);
    for (const std::string& n : unused) forgetName(n);
}

// Loads in flight are not cancelled; their frames are added when the texture arrives.
void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    m_frameSheet.clear();
    m_sheetFrames.clear();
    m_loadedSheets.clear();
}

// The plist is read during this call and only the texture load is asynchronous. Each path raises
// m_asyncInFlight once and lowers it in the callback that ends it, before the caller's own
// callback runs. The early outcomes go through runInNextPump instead of calling back directly.
void SpriteFrameCache::addSpriteFrameAsync(const std::string& plist, SheetCallback onLoaded,
                                           SheetCallback onFailed) {
    ++m_asyncInFlight;
    TextureCache* textures = TextureCache::getInstance();
    if (m_loadedSheets.count(plist)) {
        textures->runInNextPump([this, plist, onLoaded] {
            --m_asyncInFlight;
            if (onLoaded) onLoaded(plist);
        });
        return;
    }
    std::string full = resolveResourcePath(plist);
    std::optional<PlistValue> dict = loadPlistFile(full);
    // A sheet without frames is turned away here, before its texture is requested.
    if (!dict || !dict->get("frames")) {
        log("SpriteFrameCache: cannot read sheet %s", plist.c_str());
        textures->runInNextPump([this, plist, onFailed] {
            --m_asyncInFlight;
            if (onFailed) onFailed(plist);
        });
        return;
    }
    // The texture callback needs the parsed sheet after this call has returned; sharing it also
    // spares a deep copy whenever the callback is copied.
    auto kept = std::make_shared<PlistValue>(std::move(*dict));
    std::string texturePath = texturePathForSheet(*kept, full);
    textures->addImageAsync(
        texturePath,
        [this, plist, kept, onLoaded](Texture2D* texture) {
            --m_asyncInFlight;
            // Checked again because another call may have loaded the same sheet while the texture
            // was on its way.
            if (!m_loadedSheets.count(plist)) addSpriteFramesWithDictionary(*kept, texture, plist);
            if (onLoaded) onLoaded(plist);
        },
        [this, plist, onFailed](const std::string&) {
            --m_asyncInFlight;
            if (onFailed) onFailed(plist);
        });
}

}  // namespace engine
