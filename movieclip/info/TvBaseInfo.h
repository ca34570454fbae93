#pragma once
// Root of the movie clip information classes. Infos are plain objects (not
// reference counted), immutable once a reader has built them and shared by
// every clip of their symbol. Their owner destroys them with release().

namespace tavrin {

class TvBaseInfo {
public:
    TvBaseInfo() = default;
    TvBaseInfo(const TvBaseInfo&) = delete;
    TvBaseInfo& operator=(const TvBaseInfo&) = delete;
    virtual ~TvBaseInfo() = default;

    // Destroys the object.
    virtual void release() { delete this; }
};

}  // namespace tavrin
