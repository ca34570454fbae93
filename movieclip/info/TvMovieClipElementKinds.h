#pragma once
// Element kind codes and the info classes that carry them.

#include "movieclip/info/TvMovieClipElementInfo.h"

namespace tavrin {

class TvInfoArena;

enum TvMovieClipElementKind : int {
    kElementNone = 0,
    kElementSymbol = 1,        // nested movie clip
    kElementBitmap = 2,        // bitmap sprite
    kElementShape = 3,         // empty node
    kElementText = 4,          // text label
    kElementMovieClip = 5,     // nested movie clip
    kElementSimpleSprite = 6,  // nested simple sprite
    kElementButton = 7,        // nested button
    kElementRectangle = 8,     // rectangle
    kElementNumberText = 9,    // number text
    kElementInputText = 10,    // input text
    kElementParticle = 11,     // particle system
    kElementPlainClip = 12,    // nested movie clip, base info
    kElementScale9Bitmap = 13, // scale-9 bitmap
};

// A new info of the class for `kind`, with its type set; any code outside
// the table gives a base info of type 0. The caller owns it (release()).
TvMovieClipElementInfo* newElementInfoForKind(int kind);
// The same in an arena (see TvInfoArena.h); on the heap when it is null.
TvMovieClipElementInfo* newElementInfoForKind(int kind, TvInfoArena* arena);

}  // namespace tavrin
