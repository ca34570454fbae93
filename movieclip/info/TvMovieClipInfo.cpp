/*
 * Destroys, searches and creates the parts of a symbol's information. A symbol releases its
 * layers, a layer its key frames and a key frame its elements, so releasing the symbol takes down
 * the whole tree. newElementInfoForKind chooses the info class for an element's kind code.
 */
#include "movieclip/info/TvMovieClipInfo.h"

namespace tavrin {

namespace {
template <class T>
void releaseAll(std::vector<T*>& items) {
    // Calls release() rather than delete because an item in an arena must only be destroyed; the
    // arena's memory has to outlive this loop.
    for (T* item : items) item->release();
    items.clear();
}
}  // namespace

TvMovieClipKeyFrameInfo::~TvMovieClipKeyFrameInfo() { releaseAll(elements); }

TvMovieClipLayerInfo::~TvMovieClipLayerInfo() { releaseAll(keyFrames); }

TvMovieClipSymbolInfo::~TvMovieClipSymbolInfo() { releaseAll(layers); }

TvMovieClipKeyFrameInfo* TvMovieClipLayerInfo::getKeyFrameInfoByFrameIndex(int frame) const {
    if (frame >= frameCount) return nullptr;
    // Searched from the back, so key frames must be in ascending startFrame order. With starts 0,
    // 5 and 12 and frameCount 20, frame 7 gives the one at 5 and frame 20 gives null.
    for (auto it = keyFrames.rbegin(); it != keyFrames.rend(); ++it) {
        if ((*it)->startFrame <= frame) return *it;
    }
    return nullptr;
}

namespace {
template <class T, class... A>
T* make(TvInfoArena* arena, A... args) {
    return arena ? arena->make<T>(args...) : new T(args...);
}
}  // namespace

TvMovieClipElementInfo* newElementInfoForKind(int kind, TvInfoArena* arena) {
    switch (kind) {
        case kElementSymbol:
        case kElementMovieClip:
        case kElementSimpleSprite:
        case kElementButton:
        case kElementRectangle:
            // These kinds share one class, so the kind is passed along to tell them apart.
            return make<TvMovieClipSymbolElementInfo>(arena, kind);
        case kElementBitmap: return make<TvMovieClipBitmapElementInfo>(arena);
        case kElementShape: return make<TvMovieClipShapeElementInfo>(arena);
        case kElementText: return make<TvMovieClipTextElementInfo>(arena);
        case kElementNumberText: return make<TvMovieClipNumberTextElementInfo>(arena);
        case kElementInputText: return make<TvMovieClipInputTextElementInfo>(arena);
        case kElementParticle: return make<TvMovieClipParticleElementInfo>(arena);
        case kElementPlainClip: return make<TvMovieClipElementInfo>(arena, int(kElementPlainClip));
        case kElementScale9Bitmap: return make<TvMovieClipScale9BitmapElementInfo>(arena);
        default: return make<TvMovieClipElementInfo>(arena, int(kElementNone));
    }
}

TvMovieClipElementInfo* newElementInfoForKind(int kind) { return newElementInfoForKind(kind, nullptr); }

}  // namespace tavrin
