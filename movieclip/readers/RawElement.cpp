/*
 * Turns one RawElement into a finished element info. The settings are gathered by current();
 * buildElementInfo then creates the info, fills what belongs to its type, and last the fields
 * shared by the types. Positions are divided by the pixel rate and element sizes by the content
 * scale. The order matters for tints: one set by readText is replaced when the element also
 * carries color_r.
 */
#include "movieclip/readers/RawElement.h"

#include <climits>

#include "engine/director/Director.h"
#include "movieclip/info/TvElementValueRules.h"
#include "movieclip/info/TvInfoArena.h"
#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "settings/AppInformation.h"

namespace tavrin {

using namespace binaryattr;

ElementReadSettings ElementReadSettings::current(float pixelRate, bool jsonForm) {
    ElementReadSettings s;
    s.pixelRate = usablePixelRate(pixelRate);
    float scale = engine::Director::getInstance()->getContentScaleFactor();
    // Used as a divisor later, so zero, negative and NaN values are replaced by 1.
    s.contentScale = scale > 0 ? scale : 1;
    AppInformation* app = AppInformation::getInstance();
    s.fontScaleThreshold = app->fFontScaleFactorThreshold;
    s.fontScaleK = app->fFontScaleFactorK;
    s.strokeOffset = TvMovieClipInfoLib::getStokenOffset();
    s.jsonForm = jsonForm;
    return s;
}

namespace {

std::string toString(std::string_view v) { return std::string(v.data(), v.size()); }

// Made in the arena when there is one, otherwise on the heap.
TvColorPtr makeColor(TvInfoArena* arena, const engine::Color3B& c) {
    if (arena) return arena->makeColor<TvColorPtr>(c);
    return TvColorPtr(new engine::Color3B(c));
}

engine::Color3B colorBytes(int r, int g, int b) {
    return engine::Color3B(engine::colorByte(r), engine::colorByte(g), engine::colorByte(b));
}

void readBitmap(const RawElement& raw, const ElementReadSettings& s, TvMovieClipBitmapElementInfo* info) {
    info->sourceName = toString(raw.stringAt(sourceName));
    // Without the attribute the info keeps the anchor it was created with, instead of getting the
    // zero point.
    if (raw.has(anchorPoint)) info->anchorPoint = raw.points[anchorPoint];
    if (info->type == 13) {
        engine::Rect r = raw.rectAt(insetRect);
        static_cast<TvMovieClipScale9BitmapElementInfo*>(info)->insetRect =
            engine::Rect(r.origin.x / s.contentScale, r.origin.y / s.contentScale, r.size.width / s.contentScale,
                         r.size.height / s.contentScale);
    }
}

void readText(const RawElement& raw, const ElementReadSettings& s, TvMovieClipTextElementInfo* info,
              TvInfoArena* arena) {
    info->text = toString(raw.stringAt(textOriginContext));
    info->fontName = toString(raw.stringAt(fontName));
    info->fontSize = scaledFontSize(raw.floatAt(fontSize), s.fontScaleThreshold, s.fontScaleK);
    info->textColor = colorBytes(raw.intAt(textRed), raw.intAt(textGrain), raw.intAt(textBlue));
    info->alignmentType = raw.intAt(alignmentType);
    // These two types get a tint derived from the text colour, so textColor must be set before
    // this.
    if (info->type == 9 || info->type == 10) {
        info->colorMultiplier = makeColor(arena, textTintMultiplier(info->type, info->textColor));
    }
    // The stroke size decides whether there is a stroke: colours without it are ignored. With it,
    // a missing colour channel counts as 0.
    if (info->type == 4 && raw.has(strokeSize)) {
        info->strokeColor = colorBytes(raw.intAt(strokeRed), raw.intAt(strokeGreen), raw.intAt(strokeBlue));
        info->strokeSize = strokeSizeWithOffset(static_cast<float>(raw.ints[strokeSize]), s.strokeOffset);
    }
    if (info->type == 9) {
        auto* number = static_cast<TvMovieClipNumberTextElementInfo*>(info);
        number->fontFile =
            AppInformation::getInstance()->getRealFileName("asset/fnt/" + toString(raw.stringAt(fnt)), "asset");
        // A number, despite its name: with a pixel rate of 2, a value of 3 gives a scale of 1.5.
        number->fontScale = raw.floatAt(isScaleFnt) / s.pixelRate;
    }
}

}  // namespace

TvMovieClipElementInfo* buildElementInfo(const RawElement& raw, const ElementReadSettings& s, int symbolNameId,
                                         int instanceNameId, TvInfoArena* arena) {
    int kind = raw.intAt(type);
    // Done before the info is created, so a JSON element of kind 13 never reaches the scale-9 cast
    // in readBitmap through its own number.
    if (s.jsonForm && kind == 13) kind = 0;
    TvMovieClipElementInfo* info = newElementInfoForKind(kind, arena);
    // Goes by the type the created info carries, not by the number in the file, because the
    // static_casts depend on the object actually made.
    switch (info->type) {
        case 2:
        case 13: readBitmap(raw, s, static_cast<TvMovieClipBitmapElementInfo*>(info)); break;
        case 4:
        case 9:
        case 10: readText(raw, s, static_cast<TvMovieClipTextElementInfo*>(info), arena); break;
        case 11: {
            auto* p = static_cast<TvMovieClipParticleElementInfo*>(info);
            p->particleFile = toString(raw.stringAt(particle));
            p->particleType = raw.intAt(particleType);
            break;
        }
        default: break;
    }

    info->symbolNameId = symbolNameId;
    info->instanceNameId = instanceNameId;
    // Negated; the lowest int has no negation and stays the deepest.
    int exportedDepth = raw.intAt(depth);
    info->depth = exportedDepth == INT_MIN ? INT_MAX : -exportedDepth;
    info->position = raw.pointAt(position) / s.pixelRate;
    // Only the size of the rect is used; its origin is dropped.
    if (raw.has(rect)) {
        info->size = engine::Size(raw.rects[rect].size.width / s.contentScale,
                                  raw.rects[rect].size.height / s.contentScale);
    }
    if (!s.jsonForm) {
        info->transformationPoint = raw.pointAt(transformationPoint) * (1 / s.pixelRate);
        info->transformValue = raw.pointAt(transformValue) / s.pixelRate;
    }
    // Absent scale and skew leave the info's initial values, whereas an absent rotation is written
    // as 0.
    if (raw.has(scaleValue)) {
        info->scaleX = raw.points[scaleValue].x;
        info->scaleY = raw.points[scaleValue].y;
    }
    info->rotation = raw.floatAt(rotation);
    if (raw.has(skewValue)) {
        info->skewX = raw.points[skewValue].x;
        info->skewY = raw.points[skewValue].y;
    }
    // Percent to fraction: 50 becomes 0.5.
    if (raw.has(alpha)) info->alpha = raw.floats[alpha] / 100;
    info->blendMode = raw.intAt(blend);
    // Red alone decides whether there is a tint: green or blue without it is ignored, and with it
    // a missing one counts as 0. The colour offset below follows the same rule with offset_r.
    if (raw.has(color_r)) {
        info->colorMultiplier =
            makeColor(arena, multiplierFromPercent(raw.ints[color_r], raw.intAt(color_g), raw.intAt(color_b)));
    }
    if (raw.has(offset_r)) {
        info->colorOffset =
            makeColor(arena, colorBytes(raw.ints[offset_r], raw.intAt(offset_g), raw.intAt(offset_b)));
    }
    return info;
}

}  // namespace tavrin
