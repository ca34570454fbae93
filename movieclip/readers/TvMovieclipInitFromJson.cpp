/*
 * Turns JSON animation text into symbols of the library in two stages. The text is parsed into a
 * document, which is then walked, and the walk calls back a builder that makes one symbol after
 * another and keeps them to itself. The library gets the symbols once the walk has ended without
 * an exception; until then the builder owns them and releases them when it is destroyed. Loading
 * from a path joins the same route after its bytes are read.
 */
#include "movieclip/readers/TvMovieclipInitFromJson.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <map>
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/Profiler.h"
#include "engine/base/StringFormat.h"
#include "engine/files/FileUtils.h"
#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/readers/JsonAnimationWalk.h"

namespace tavrin {

using namespace binaryattr;

namespace {

// Builds the symbols of one file; hands them to the library only when the
// whole file was read.
class InfoBuilder : public JsonAnimationVisitor {
public:
    explicit InfoBuilder(TvMovieClipInfoLib* lib) : m_lib(lib) {}
    // After a throw, m_symbol is the symbol that was being read and m_added holds those finished
    // before it. After commit() both are empty, so nothing is released.
    ~InfoBuilder() override {
        if (m_symbol) m_symbol->release();
        for (auto& entry : m_added) entry.second->release();
    }

    void commit() {
        for (auto& entry : m_added) m_lib->addSymbol(entry.first, entry.second);
        // Clears without releasing: the pointers now belong to the library's side, and the
        // destructor must not release them again.
        m_added.clear();
    }

    void pixelRate(float rate) override {
        // The rate is static, so it outlives this builder; acceptText sets it back to 0 when the
        // walk is over.
        TvMovieClipInfoLib::processingPointPixRate = rate;
        m_settings = ElementReadSettings::current(rate, true);
    }

    bool beginSymbol(std::string_view name) override {
        m_lib->getLibNameStringToInt()->addString(std::string(name), &m_id);
        // A name already in the library or earlier in this file is refused, so the first
        // definition stands. m_symbol stays null in that case.
        if (m_lib->findSymbol(m_id) || m_added.count(m_id)) return false;
        m_symbol = new TvMovieClipSymbolInfo();
        // The arena must exist before the first layer, since layers, key frames and elements of
        // the symbol are all made in it.
        m_symbol->arena.reset(new TvInfoArena());
        return true;
    }

    void symbolTimeline(int frameCount, int frameRate, bool) override {
        m_symbol->frameCount = frameCount;
        m_symbol->frameRate = frameRate;
    }

    void layer(int frameCount) override {
        m_layer = m_symbol->arena->make<TvMovieClipLayerInfo>();
        m_symbol->layers.push_back(m_layer);
        m_layer->frameCount = frameCount;
    }

    void keyFrame(int startFrame, int motionEndFrameIndex) override {
        m_key = m_symbol->arena->make<TvMovieClipKeyFrameInfo>();
        m_layer->keyFrames.push_back(m_key);
        m_key->startFrame = startFrame;
        m_key->motionEndFrameIndex = motionEndFrameIndex;
    }

    void element(const RawElement& raw) override {
        int symbolId = 0;
        m_lib->getLibNameStringToInt()->addString(std::string(raw.strings[libName]), &symbolId);
        // -1 stands for no instance name; a name that is present but empty is treated the same
        // way.
        int instanceId = -1;
        if (raw.has(instanceName) && !raw.strings[instanceName].empty()) {
            m_lib->getInstanceNameStringToInt()->addString(std::string(raw.strings[instanceName]), &instanceId);
        }
        m_key->elements.push_back(buildElementInfo(raw, m_settings, symbolId, instanceId, m_symbol->arena.get()));
    }

    void endSymbol() override {
        m_added.emplace(m_id, m_symbol);
        m_symbol = nullptr;
    }

private:
    TvMovieClipInfoLib* m_lib;
    ElementReadSettings m_settings;
    int m_id = 0;
    TvMovieClipSymbolInfo* m_symbol = nullptr;
    TvMovieClipLayerInfo* m_layer = nullptr;
    TvMovieClipKeyFrameInfo* m_key = nullptr;
    std::map<int, TvMovieClipSymbolInfo*> m_added;
};

int lineOfOffset(const char* text, size_t size, size_t offset) {
    offset = std::min(offset, size);
    return 1 + static_cast<int>(std::count(text, text + offset, '\n'));
}

}  // namespace

bool TvMovieclipInitFromJson::acceptText(const char* text, size_t size) {
    m_error.clear();
    m_errorLine = 0;
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deeply nested text does not use up the
    // call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text, size);
    if (doc.HasParseError()) {
        size_t offset = std::min(doc.GetErrorOffset(), size);
        m_errorLine = lineOfOffset(text, size, offset);
        // The excerpt in the message runs from the error to the end of its line, cut at 40 bytes.
        size_t to = offset;
        while (to < size && to - offset < 40 && text[to] != '\n') ++to;
        std::string position(text + offset, to - offset);
        m_error = engine::formatText("Error at line %d: %s\n%s\n\n", m_errorLine,
                                     rapidjson::GetParseError_En(doc.GetParseError()), position.c_str());
        engine::logText(m_error);
        return false;
    }
    engine::profile::Scope record("Create Element Info");
    InfoBuilder builder(m_lib);
    bool ok = true;
    try {
        walkJsonAnimation(doc, builder);
        // Must follow the whole walk: a throw skips it, and the builder then drops what it had
        // read.
        builder.commit();
    } catch (const JsonAnimationMalformed& m) {
        m_error = m.reason;
        ok = false;
    }
    TvMovieClipInfoLib::processingPointPixRate = 0;
    return ok;
}

bool TvMovieclipInitFromJson::acceptOneFile(const std::string& path) {
    std::optional<engine::Bytes> bytes;
    {
        engine::profile::Scope record("load json");
        bytes = engine::FileUtils::getInstance().getFileData(path, "rb");
    }
    if (!bytes) {
        // No text was parsed here, so the error line is reset and does not keep the value of an
        // earlier load.
        m_error = "cannot read " + path;
        m_errorLine = 0;
        return false;
    }
    return acceptText(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

}  // namespace tavrin
