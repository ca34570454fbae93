#pragma once
// One layer of a timeline: its key frames, ascending by start frame.

#include <vector>

#include "movieclip/info/TvMovieClipKeyFrameInfo.h"

namespace tavrin {

class TvMovieClipLayerInfo : public TvBaseInfo {
public:
    TvMovieClipLayerInfo() = default;
    ~TvMovieClipLayerInfo() override;

    // Frames at or beyond this show nothing of the layer.
    int frameCount = 0;
    // Owned, ascending by start frame.
    std::vector<TvMovieClipKeyFrameInfo*> keyFrames;

    // The key frame shown at `frame`: the last one starting at or before it;
    // null past the layer's end or before its first key frame.
    TvMovieClipKeyFrameInfo* getKeyFrameInfoByFrameIndex(int frame) const;
};

}  // namespace tavrin
