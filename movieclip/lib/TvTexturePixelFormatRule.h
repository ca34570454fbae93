#pragma once
// Texture quality: the pixel format each file texture is loaded in. A rule
// file names the format of textures by base name, and the HD switch:
//
//     { "rules": { "bg_forest": "RGB565", "ui_icons": "RGBA4444" }, "hd": "1" }
//
// Quality "high" loads everything as RGBA8888; "normal" uses the rules and
// RGBA8888 for the rest; any other quality uses the rules and RGBA4444.

#include <map>
#include <string>

#include "engine/script/ScriptType.h"

namespace tavrin {

class TvTexturePixelFormatRule {
public:
    CORVEL_SCRIPT_CLASS("TvTexturePixelFormatRule");
    // Created on first use; it then chooses the format of file textures
    // (unless the settings close the rule).
    static TvTexturePixelFormatRule* instance();
    static bool hasInstance();

    // Reads a rule file (relative paths as asset names); false when it
    // cannot be read or parsed. Sets the content scale factor from the HD
    // switch (2 on, 1 off).
    bool acceptOneFileJSON(const std::string& path);
    bool acceptText(const std::string& text);

    // Format number for a texture path; false when it is not a ".png".
    bool getTexturePixelFormatRuleByTextureName(const std::string& name, int& format) const;
    // A new quality reloads the file textures whose format changes.
    void setTextureQualitySetting(const std::string& setting);
    const std::string& getTextureQualitySetting() const { return m_quality; }
    bool getIsUseHDResource() const { return m_hd; }
    // The first path given for a name is kept.
    void setTextureRealPath(const std::string& name, const std::string& path);
    const std::string* textureRealPath(const std::string& name) const;
    void clearInfo();

    // Format number of a format name ("RGBA8888" 0 ... "PVRTC2" 9), -1 unknown.
    static int formatNumberOfName(const std::string& name);

private:
    TvTexturePixelFormatRule();
    void reloadFileTextures();

    std::string m_quality = "high";
    std::map<std::string, int> m_rules;
    std::map<std::string, std::string> m_realPaths;
    bool m_hd = true;
};

}  // namespace tavrin
