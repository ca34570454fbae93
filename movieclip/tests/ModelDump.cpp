/*
 * Turns movie clip infos into plain text that can be compared as strings. dumpLibrary walks the
 * symbols of a library and passes each to dumpSymbol, which goes through layers and key frames in
 * stored order and lets dumpElement write each element. Ids are printed as names from the
 * library's dictionaries, so the text does not depend on how names were numbered, but the library
 * passed in must be the one that numbered them.
 */
#include "movieclip/tests/ModelDump.h"

#include <map>
#include <sstream>
#include <typeinfo>

#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"

using namespace tavrin;

namespace movieclip_test {

namespace {
// Gives "?" for an id without a name, because streaming a null char pointer is undefined.
const char* nameOf(TvStringIntDict* dict, int id) {
    const char* s = dict->getStringFromInt(id);
    return s ? s : "?";
}
// The channels go through to_string to appear as numbers; a stream would print byte values as
// characters. A missing colour reads "none" and so differs from white.
std::string color(const engine::Color3B* c) {
    if (!c) return "none";
    return std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b);
}
}  // namespace

std::string dumpElement(const TvMovieClipElementInfo& e, TvMovieClipInfoLib& lib) {
    // Floats print with the stream's default six significant digits, so 0.1234567 appears as
    // 0.123457 and finer differences vanish.
    std::ostringstream o;
    // The text of typeid names is up to the compiler, so compare dumps from the same build only.
    o << typeid(e).name() << " type=" << e.type << " lib=" << nameOf(lib.getLibNameStringToInt(), e.symbolNameId)
      << " inst=" << (e.instanceNameId == -1 ? "-" : nameOf(lib.getInstanceNameStringToInt(), e.instanceNameId))
      << " depth=" << e.depth << " pos=" << e.position.x << "," << e.position.y << " tp=" << e.transformationPoint.x
      << "," << e.transformationPoint.y << " size=" << e.size.width << "," << e.size.height << " scale=" << e.scaleX
      << "," << e.scaleY << " rot=" << e.rotation << " tv=" << e.transformValue.x << "," << e.transformValue.y
      << " skew=" << e.skewX << "," << e.skewY << " alpha=" << e.alpha << " blend=" << e.blendMode
      << " mul=" << color(e.colorMultiplier.get()) << " off=" << color(e.colorOffset.get());
    // These are separate tests, not an else chain, so an element adds the part of each listed
    // class it is or derives from.
    if (auto* b = dynamic_cast<const TvMovieClipBitmapElementInfo*>(&e)) {
        o << " src=" << b->sourceName << " anchor=" << b->anchorPoint.x << "," << b->anchorPoint.y;
    }
    if (auto* s9 = dynamic_cast<const TvMovieClipScale9BitmapElementInfo*>(&e)) {
        o << " inset=" << s9->insetRect.origin.x << "," << s9->insetRect.origin.y << "," << s9->insetRect.size.width
          << "," << s9->insetRect.size.height;
    }
    if (auto* t = dynamic_cast<const TvMovieClipTextElementInfo*>(&e)) {
        o << " font=" << t->fontName << " size=" << t->fontSize << " align=" << t->alignmentType
          << " color=" << color(&t->textColor) << " stroke=" << color(&t->strokeColor) << "/" << t->strokeSize
          << " text=" << t->text;
    }
    if (auto* n = dynamic_cast<const TvMovieClipNumberTextElementInfo*>(&e)) {
        o << " fnt=" << n->fontFile << " fscale=" << n->fontScale;
    }
    if (auto* p = dynamic_cast<const TvMovieClipParticleElementInfo*>(&e)) {
        o << " particle=" << p->particleFile << "/" << p->particleType;
    }
    return o.str();
}

std::string dumpSymbol(const TvMovieClipSymbolInfo& s, TvMovieClipInfoLib& lib) {
    std::ostringstream o;
    o << "frames=" << s.frameCount << " rate=" << s.frameRate << "\n";
    for (const auto* layer : s.layers) {
        o << " layer frames=" << layer->frameCount << "\n";
        for (const auto* key : layer->keyFrames) {
            o << "  key start=" << key->startFrame << " motion=" << key->motionEndFrameIndex << "\n";
            for (const auto* e : key->elements) o << "   " << dumpElement(*e, lib) << "\n";
        }
    }
    return o.str();
}

std::string dumpLibrary(TvMovieClipInfoLib& lib) {
    // The map sorts by name, which keeps the output independent of the order in which the library
    // stores its symbols.
    std::map<std::string, std::string> byName;
    for (const auto& [id, symbol] : lib.symbols()) byName[nameOf(lib.getLibNameStringToInt(), id)] = dumpSymbol(*symbol, lib);
    std::string out;
    for (const auto& [name, text] : byName) out += name + ": " + text;
    return out;
}

}  // namespace movieclip_test
