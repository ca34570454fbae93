// Controls against the engine's own labels, in one run:
//  1. 1,000 rolling TvNumberTextNodes, one frame at a time (scheduler,
//     roll step, formatting and re-layout), against 1,000
//     LabelBMFont::setString calls a frame with the same texts;
//  2. TvRichTextNode::parseAndDisplay of a 2,000-character Latin and CJK
//     paragraph in a 600-point box, against one LabelTTF of the same text
//     and width (both rasterise their text into textures).
// Prints each time and its ratio to the baseline (lower is better).
//
//   bench_controls [frames=120] [layouts=20]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/number/TvNumberTextNode.h"
#include "controls/richtext/TvRichTextNode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/HeadlessGLContext.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextAlignment.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void benchRollingNumbers(int frames) {
    const int count = 1000;
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->stepFrame(0);
    std::vector<tavrin::TvNumberTextNode*> numbers;
    for (int i = 0; i < count; ++i) {
        tavrin::TvNumberTextNode* n = tavrin::TvNumberTextNode::node(0, BENCH_NUMBER_FONT, 20);
        if (!n) {
            std::fprintf(stderr, "bench_controls: no font at %s\n", BENCH_NUMBER_FONT);
            std::exit(1);
        }
        n->setMaxRollDuration(1000);  // rolling for the whole run
        scene->addChild(n);
        n->setTheNum(static_cast<float>(100000 + i * 37), true, 1);
        numbers.push_back(n);
    }
    director->stepFrame(1.0f / 60);
    std::vector<std::vector<std::string>> shown(static_cast<size_t>(frames));
    auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        director->stepFrame(1.0f / 60);
        // Both loops read the texts back, so the reads cancel out.
        shown[static_cast<size_t>(f)].reserve(count);
        for (auto* n : numbers) shown[static_cast<size_t>(f)].push_back(n->getString());
    }
    const double rolling = secondsSince(start);

    std::vector<RefPtr<LabelBMFont>> labels;
    for (int i = 0; i < count; ++i) labels.emplace_back(LabelBMFont::create("0", BENCH_NUMBER_FONT));
    start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < count; ++i) labels[static_cast<size_t>(i)]->setString(shown[static_cast<size_t>(f)][static_cast<size_t>(i)]);
        // The same reads as above.
        std::vector<std::string> read;
        read.reserve(count);
        for (auto& l : labels) read.push_back(l->getString());
    }
    const double baseline = secondsSince(start);
    std::printf("rolling numbers: %d frames of %d nodes: %.2f ms a frame; LabelBMFont::setString baseline "
                "%.2f ms a frame; ratio %.2f\n",
                frames, count, rolling * 1000 / frames, baseline * 1000 / frames, rolling / baseline);
    director->end();
    AutoreleasePool::current().clear();
}

std::string paragraph() {
    const std::string latin = "The quick brown fox jumps over the lazy dog. ";
    const std::string cjk = "\xE6\x95\x8F\xE6\x8D\xB7\xE7\x9A\x84\xE6\xA3\x95\xE8\x89\xB2\xE7\x8B\x90"
                            "\xE7\x8B\xB8\xE8\xB7\xB3\xE8\xBF\x87\xE4\xBA\x86\xE6\x87\x92\xE7\x8B\x97\xE3\x80\x82";
    std::string text;
    while (utf8Length(text) < 2000) text += latin + cjk;
    return utf8Prefix(text, 2000);
}

void benchRichText(int layouts) {
    const std::string text = paragraph();
    const Size box(600, 0);
    // Warm the font caches of both.
    {
        RefPtr<tavrin::TvRichTextNode> warm(tavrin::TvRichTextNode::create(box, 2));
        warm->addTextNodeInfo(text, 20, Color3B(0, 0, 0), "DejaVu Sans");
        warm->parseAndDisplay();
        RefPtr<LabelTTF> label(LabelTTF::create(text, "DejaVu Sans", 20, box, TextHAlignment::LEFT));
    }
    size_t lines = 0;
    auto start = Clock::now();
    for (int i = 0; i < layouts; ++i) {
        RefPtr<tavrin::TvRichTextNode> rich(tavrin::TvRichTextNode::create(box, 2));
        rich->addTextNodeInfo(text, 20, Color3B(0, 0, 0), "DejaVu Sans");
        rich->parseAndDisplay();
        lines = rich->getLineCount();
        AutoreleasePool::current().clear();
    }
    const double rich = secondsSince(start);
    int labelLines = 0;
    start = Clock::now();
    for (int i = 0; i < layouts; ++i) {
        RefPtr<LabelTTF> label(LabelTTF::create(text, "DejaVu Sans", 20, box, TextHAlignment::LEFT));
        labelLines = label->getLineCount();
        AutoreleasePool::current().clear();
    }
    const double label = secondsSince(start);
    std::printf("rich text: 2000 characters in 600 points (%zu lines; the label wraps into %d): parseAndDisplay "
                "%.2f ms; one LabelTTF baseline %.2f ms; ratio %.2f\n",
                lines, labelLines, rich * 1000 / layouts, label * 1000 / layouts, rich / label);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    int layouts = argc > 2 ? std::atoi(argv[2]) : 20;
    if (frames <= 0) frames = 120;
    if (layouts <= 0) layouts = 20;
    // Fonts and labels make textures: a GL context, drawn into by nothing.
    HeadlessGLContext context;
    if (!context.create(64, 64)) {
        std::fprintf(stderr, "bench_controls: no headless GL context (%s)\n", context.lastError().c_str());
        return 1;
    }
    GLStateCache::instance().resetGLDefaults();
    Director::getInstance()->setOpenGLView(NullGLView::create(960, 640, "bench"));
    benchRollingNumbers(frames);
    benchRichText(layouts);
    return 0;
}
