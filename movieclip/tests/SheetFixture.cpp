/*
 * Writes sprite sheet descriptions, images and text files for tests and points the engine at the
 * folder that holds them. Both file writers build their paths from assetRoot(), so the first write
 * also sets up the folders the engine searches. sheetPlist() touches no file; its text can be
 * passed to writeText(). resetCaches() empties the process-wide caches but leaves the files and
 * the root in place.
 */
#include "movieclip/tests/SheetFixture.h"

#include <filesystem>

#include "engine/files/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/textures/tests/TextureTestSupport.h"
#include "movieclip/lib/TvTextureInfoLib.h"
#include "settings/AppInformation.h"
#include "testsupport/WholeFile.h"

namespace movieclip_test {

// Each frame is described as unrotated and untrimmed: offset zero, source size equal to the frame
// size. Coordinates are cut to whole numbers, so 8.9 is written as 8. Names and metadata are
// inserted as they are and must not contain XML markup characters.
std::string sheetPlist(const std::vector<SheetFrame>& frames,
                       const std::vector<std::pair<std::string, std::string>>& metadata) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const SheetFrame& f : frames) {
        auto n = [](float v) { return std::to_string(int(v)); };
        std::string rect = "{{" + n(f.rect.origin.x) + "," + n(f.rect.origin.y) + "},{" + n(f.rect.size.width) +
                           "," + n(f.rect.size.height) + "}}";
        std::string size = "{" + n(f.rect.size.width) + "," + n(f.rect.size.height) + "}";
        out += "<key>" + f.name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceSize</key><string>" +
               size + "</string></dict>";
    }
    out += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>";
    for (const auto& [k, v] : metadata) out += "<key>" + k + "</key><string>" + v + "</string>";
    return out + "</dict></dict></plist>\n";
}

const std::string& assetRoot() {
    // The initialiser runs once, on the first call; later calls return the same string without
    // setting the folders again.
    static const std::string root = [] {
        std::string r = engine::testing_gl::scratchDir();
        AppInformation::getInstance()->android_dev_res_path_prefix = r;
        // File logs (quality changes are logged) stay in the scratch folder.
        AppInformation::getInstance()->writeablePath = r;
        engine::FileUtils::getInstance().setPackageRoot(r);
        return r;
    }();
    return root;
}

std::string writeTwoColourPng(const std::string& relativePath, int w, int h, engine::Color4B left,
                              engine::Color4B right) {
    // Plain concatenation: the root supplies the slash, so relative paths start without one.
    std::string path = assetRoot() + relativePath;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    engine::testing_gl::makeImage(w, h, [&](int x, int) { return x < w / 2 ? left : right; })->saveToPNG(path, true);
    return path;
}

void writeText(const std::string& relativePath, const std::string& text) {
    std::string path = assetRoot() + relativePath;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    corvel_test::writeFile(path, text);
}

// These singletons outlive a test, so without this call a later test could find frames or textures
// that an earlier one loaded.
void resetCaches() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    tavrin::TvTextureInfoLib::instance()->clearInfo();
}

}  // namespace movieclip_test
