#pragma once
// The slider's three images as small solid PNGs in a directory of their
// own, found through the file search paths while the object lives.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "testsupport/TempDir.h"

namespace widgettest {

class SliderImages {
public:
    // Track 100 x 10 grey, progress 100 x 10 blue, thumb 10 x 20 white;
    // `missing` names one to leave out.
    explicit SliderImages(const std::string& missing = "") {
        m_savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        m_dir = corvel_test::makeTempDir("slider-images");
        write("sliderTrack.png", 100, 10, {128, 128, 128, 255}, missing);
        write("sliderProgress.png", 100, 10, {0, 0, 255, 255}, missing);
        write("sliderThumb.png", 10, 20, {255, 255, 255, 255}, missing);
        engine::FileUtils::getInstance().addSearchPath(m_dir);
    }
    ~SliderImages() {
        engine::FileUtils::getInstance().setSearchPaths(m_savedPaths);
        engine::TextureCache::getInstance()->removeAllTextures();
    }

private:
    void write(const std::string& name, int w, int h, std::vector<uint8_t> rgba, const std::string& missing) {
        if (name == missing) return;
        std::vector<uint8_t> pixels;
        for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
        auto image = engine::makeRef<engine::Image>();
        image->initWithRGBA(w, h, pixels, true);
        image->saveToPNG(m_dir + name);
    }
    std::string m_dir;
    std::vector<std::string> m_savedPaths;
};

}  // namespace widgettest
