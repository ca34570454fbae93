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

    // Destroys the object (an object in an arena only runs its destructor;
    // the arena's owner frees the memory).
    virtual void release() {
        if (m_arenaOwned) {
            this->~TvBaseInfo();
        } else {
            delete this;
        }
    }

    // Set by TvInfoArena::make.
    void markArenaOwned() { m_arenaOwned = true; }

private:
    bool m_arenaOwned = false;
};

}  // namespace tavrin
