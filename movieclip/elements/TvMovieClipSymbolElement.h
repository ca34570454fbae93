#pragma once
// Nested symbols: a movie clip (kinds 1, 5, 12), a simple sprite (6) or a
// button (7, through TvElementRegistry; a stopped movie clip while no
// button maker is registered). A symbol nested in itself, directly or
// through others, gets no node.

#include "movieclip/elements/TvMovieClipElement.h"

namespace tavrin {

class TvSimpleSprite;

class TvMovieClipSymbolElement : public TvMovieClipElement {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipSymbolElement", TvMovieClipElement);
    bool createSelf() override;
    // Kinds 1 and 5: the nested clip starts again from frame 0.
    void doRest() override;
    TvSimpleSprite* getSimpleSprite() const { return m_pSprite; }

private:
    TvSimpleSprite* m_pSprite = nullptr;  // the node
};

}  // namespace tavrin
