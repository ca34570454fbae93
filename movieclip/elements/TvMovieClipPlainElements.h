#pragma once
// Elements whose node draws nothing itself: rectangles (kind 8, a base
// node sized like the exported rectangle) and shapes (kind 3, an empty
// node).

#include "movieclip/elements/TvMovieClipElement.h"

namespace tavrin {

class TvMovieClipRectElement : public TvMovieClipElement {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipRectElement", TvMovieClipElement);
    bool createSelf() override;
    // Also sizes the node: info size x the HD factor.
    void updateByInfo() override;
};

class TvMovieClipShapeElement : public TvMovieClipElement {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipShapeElement", TvMovieClipElement);
    bool createSelf() override;
};

}  // namespace tavrin
