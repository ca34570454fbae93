#pragma once
// The texture index: which sprite sheet holds each bitmap frame. Index
// files are property lists:
//
//     <dict>
//       <key>ui/buttons</key>
//       <dict><key>frames</key><array><string>ok.png</string><string>cancel.png</string></array></dict>
//     </dict>
//
// Sheet key "ui/buttons" names the sheet textureFileUrlPreStr +
// "ui/buttons" + textureFileExtensionStr. A later sheet listing a frame
// takes it over.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/script/ScriptType.h"

namespace engine {
class PlistValue;
}

namespace tavrin {

class TvTextureInfoLib {
public:
    CORVEL_SCRIPT_CLASS("TvTextureInfoLib");
    static TvTextureInfoLib* instance();

    // Reads the index file (relative paths as asset names) and merges it;
    // false when it cannot be read.
    bool acceptOneFileDict(const std::string& path);
    bool acceptOneFileDictAutoChoseParse(const std::string& path) { return acceptOneFileDict(path); }
    void mergeIndex(const engine::PlistValue& index);

    // True and `sheet` = the frame's sheet path when the frame is known.
    bool getTextureListNameByFrameName(const std::string& frame, std::string& sheet) const;
    bool haveFrame(const std::string& frame) const;
    void clearInfo();

    const std::map<std::string, const std::string*>& frames() const { return frameNameToTextureListNameDict; }

    static std::string textureFileUrlPreStr;
    static std::string textureFileExtensionStr;

private:
    std::vector<std::unique_ptr<std::string>> plistNameVec;
    std::map<std::string, const std::string*> frameNameToTextureListNameDict;
};

}  // namespace tavrin
