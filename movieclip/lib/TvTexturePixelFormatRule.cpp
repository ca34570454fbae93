/*
 * Chooses the pixel format of textures loaded from files. A JSON file supplies a format per
 * texture name and the HD flag, and the quality setting decides whether those rules count or a
 * fixed format is used. The constructor installs a callback through which the texture cache asks
 * for the choice on loading; changing the quality applies the same choice to the file textures
 * already in the cache.
 */
#include "movieclip/lib/TvTexturePixelFormatRule.h"

#include <rapidjson/document.h>

#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/PixelFormat.h"
#include "engine/textures/TextureCache.h"
#include "movieclip/lib/AssetPaths.h"
#include "settings/AppInformation.h"

namespace tavrin {

namespace {
TvTexturePixelFormatRule* s_instance = nullptr;

// The position of a name is its format number, which is cast straight to engine::PixelFormat, so
// the order has to match that enum: RGB565 is 2 and RGBA4444 is 6.
const char* const kFormatNames[] = {"RGBA8888", "RGB888", "RGB565",   "A8",     "I8",
                                    "AI88",     "RGBA4444", "RGBA5551", "PVRTC4", "PVRTC2"};
}  // namespace

TvTexturePixelFormatRule* TvTexturePixelFormatRule::instance() {
    if (!s_instance) s_instance = new TvTexturePixelFormatRule();
    return s_instance;
}

// Tells whether the rule exists without creating it, which would also install the callback.
bool TvTexturePixelFormatRule::hasInstance() { return s_instance != nullptr; }

TvTexturePixelFormatRule::TvTexturePixelFormatRule() {
    // The callback captures this, so the object has to live as long as the cache may call it;
    // instance() never deletes its object. On false, out is left untouched.
    engine::TextureCache::getInstance()->setPixelFormatRule([this](const std::string& path, engine::PixelFormat& out) {
        if (AppInformation::getInstance()->isCloseTexturePixelFormatRule()) return false;
        int format = 0;
        if (!getTexturePixelFormatRuleByTextureName(path, format)) return false;
        out = static_cast<engine::PixelFormat>(format);
        return true;
    });
}

int TvTexturePixelFormatRule::formatNumberOfName(const std::string& name) {
    for (int i = 0; i < 10; ++i) {
        if (name == kFormatNames[i]) return i;
    }
    return -1;
}

bool TvTexturePixelFormatRule::acceptOneFileJSON(const std::string& path) {
    AppInformation* app = AppInformation::getInstance();
    app->setValue("disable_asset_alert", "true");
    std::string full = resolveAssetPath(path);
    app->setValue("disable_asset_alert", "false");
    std::optional<engine::Bytes> bytes = engine::FileUtils::getInstance().getFileData(full, "rb");
    if (!bytes) return false;
    return acceptText(std::string(bytes->begin(), bytes->end()));
}

bool TvTexturePixelFormatRule::acceptText(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject() || doc.MemberCount() == 0) return false;
    // Members are read by position, not by name: the first holds the rules, the last the HD flag.
    // With {"rules":{"bg":"RGB565"},"hd":"1"}, bg gets format 2 and the content scale becomes 2.
    const rapidjson::Value& rules = doc.MemberBegin()->value;
    if (rules.IsObject()) {
        for (const auto& m : rules.GetObject()) {
            if (!m.value.IsString()) continue;
            int format = formatNumberOfName(m.value.GetString());
            // Unknown format names are skipped, and rules from files read earlier stay unless the
            // same texture is listed again.
            if (format >= 0) m_rules[m.name.GetString()] = format;
        }
    }
    const rapidjson::Value& last = (doc.MemberEnd() - 1)->value;
    // A string other than "1" turns HD off; a last member that is not a string leaves the flag as
    // it was.
    if (last.IsString()) m_hd = std::string(last.GetString()) == "1";
    engine::Director::getInstance()->setContentScaleFactor(m_hd ? 2.f : 1.f);
    return true;
}

bool TvTexturePixelFormatRule::getTexturePixelFormatRuleByTextureName(const std::string& name, int& format) const {
    std::string base = lastPathComponent(name);
    size_t png = base.find(".png");
    if (png == std::string::npos) return false;
    // Rules are keyed by the bare name, so "ui/hero.png" is looked up as "hero".
    base.erase(png, 4);
    if (m_quality == "high") {
        format = 0;
        return true;
    }
    auto rule = m_rules.find(base);
    if (rule != m_rules.end()) {
        format = rule->second;
    } else {
        // Without a rule, "normal" falls back to RGBA8888 (0) and other settings to RGBA4444 (6);
        // "high" has already returned.
        format = m_quality == "normal" ? 0 : 6;
    }
    return true;
}

void TvTexturePixelFormatRule::setTextureQualitySetting(const std::string& setting) {
    // Setting the same quality again returns here and spares a pass over the cached textures.
    if (setting == m_quality) return;
    m_quality = setting;
    AppInformation::getInstance()->fileDebugLog("TvTexturePixelFormatRule::setTextureQualitySetting %s",
                                                setting.c_str());
    reloadFileTextures();
}

void TvTexturePixelFormatRule::reloadFileTextures() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const auto& record : cache->getFileTextures()) {
        int format = 0;
        // High quality reloads every file texture as RGBA8888 without comparing its present
        // format.
        if (m_quality == "high") {
            cache->reloadTexture(record.key, engine::PixelFormat::RGBA8888);
            continue;
        }
        // A registered real path takes the place of the cached one, so the rule is looked up under
        // that file's name.
        const std::string* real = textureRealPath(record.key);
        if (!getTexturePixelFormatRuleByTextureName(real ? *real : record.path, format)) continue;
        auto wanted = static_cast<engine::PixelFormat>(format);
        if (wanted != record.format) cache->reloadTexture(record.key, wanted);
    }
}

void TvTexturePixelFormatRule::setTextureRealPath(const std::string& name, const std::string& path) {
    // emplace keeps the first path given for a name; later ones are ignored until clearInfo.
    m_realPaths.emplace(name, path);
}

const std::string* TvTexturePixelFormatRule::textureRealPath(const std::string& name) const {
    auto it = m_realPaths.find(name);
    return it == m_realPaths.end() ? nullptr : &it->second;
}

// The quality, the HD flag and the cache callback stay, so PNG textures then get the fallback
// format of the current quality.
void TvTexturePixelFormatRule::clearInfo() {
    m_rules.clear();
    m_realPaths.clear();
}

}  // namespace tavrin
