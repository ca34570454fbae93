#pragma once
// A key frame: the elements a layer shows from its start frame on.

#include <vector>

#include "movieclip/info/TvMovieClipElementInfo.h"

namespace tavrin {

class TvMovieClipKeyFrameInfo : public TvBaseInfo {
public:
    TvMovieClipKeyFrameInfo() = default;
    ~TvMovieClipKeyFrameInfo() override;

    int startFrame = 0;
    // Frame index of the same layer whose key frame is the tween target; -1
    // when not tweened.
    int motionEndFrameIndex = -1;
    // Owned, in file order.
    std::vector<TvMovieClipElementInfo*> elements;
};

}  // namespace tavrin
