#pragma once
// The one scheduled node that drives every playing movie clip.

#include "events/node/TvBaseNode.h"

namespace tavrin {

class JustForTvMovieclipUpdateFrame : public TvBaseNode {
public:
    static JustForTvMovieclipUpdateFrame* create();
    // TvMovieClip::upateAllFrame(dt).
    void update(float dt) override;

private:
    JustForTvMovieclipUpdateFrame() = default;
};

}  // namespace tavrin
