#pragma once
// Text elements: plain text (kind 4), number text (9) and input text (10).
// Their nodes belong to the controls module, which registers the makers
// (TvElementRegistry); the exported text of plain text is not shown,
// scripts set it.

#include "movieclip/elements/TvMovieClipElement.h"

namespace tavrin {

class TvMovieClipTextElement : public TvMovieClipElement {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipTextElement", TvMovieClipElement);
    // The registered maker's node, then the info applied; false (no node)
    // when the maker fails.
    bool createSelf() override;
};

class TvMovieClipNumberTextElement : public TvMovieClipTextElement {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipNumberTextElement", TvMovieClipTextElement);
};

class TvMovieClipInputTextElement : public TvMovieClipTextElement {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClipInputTextElement", TvMovieClipTextElement);
};

}  // namespace tavrin
