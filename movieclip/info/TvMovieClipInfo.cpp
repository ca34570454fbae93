#include "movieclip/info/TvMovieClipInfo.h"

namespace tavrin {

namespace {
template <class T>
void releaseAll(std::vector<T*>& items) {
    for (T* item : items) item->release();
    items.clear();
}
}  // namespace

TvMovieClipKeyFrameInfo::~TvMovieClipKeyFrameInfo() { releaseAll(elements); }

TvMovieClipLayerInfo::~TvMovieClipLayerInfo() { releaseAll(keyFrames); }

TvMovieClipSymbolInfo::~TvMovieClipSymbolInfo() { releaseAll(layers); }

TvMovieClipKeyFrameInfo* TvMovieClipLayerInfo::getKeyFrameInfoByFrameIndex(int frame) const {
    if (frame >= frameCount) return nullptr;
    for (auto it = keyFrames.rbegin(); it != keyFrames.rend(); ++it) {
        if ((*it)->startFrame <= frame) return *it;
    }
    return nullptr;
}

TvMovieClipElementInfo* newElementInfoForKind(int kind) {
    switch (kind) {
        case kElementSymbol:
        case kElementMovieClip:
        case kElementSimpleSprite:
        case kElementButton:
        case kElementRectangle:
            return new TvMovieClipSymbolElementInfo(kind);
        case kElementBitmap: return new TvMovieClipBitmapElementInfo();
        case kElementShape: return new TvMovieClipShapeElementInfo();
        case kElementText: return new TvMovieClipTextElementInfo();
        case kElementNumberText: return new TvMovieClipNumberTextElementInfo();
        case kElementInputText: return new TvMovieClipInputTextElementInfo();
        case kElementParticle: return new TvMovieClipParticleElementInfo();
        case kElementPlainClip: return new TvMovieClipElementInfo(kElementPlainClip);
        case kElementScale9Bitmap: return new TvMovieClipScale9BitmapElementInfo();
        default: return new TvMovieClipElementInfo(kElementNone);
    }
}

}  // namespace tavrin
