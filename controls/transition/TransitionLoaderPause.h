#pragma once
// One container's hold on the asynchronous sprite loader: while any
// transition container holds it, the loader starts no sheet. Holds nest
// across containers; each gives back only its own.

namespace tavrin {

class TransitionLoaderPause {
public:
    TransitionLoaderPause() = default;
    ~TransitionLoaderPause() { release(); }
    TransitionLoaderPause(const TransitionLoaderPause&) = delete;
    TransitionLoaderPause& operator=(const TransitionLoaderPause&) = delete;

    void hold();
    void release();
    bool isHeld() const { return m_bHeld; }
    // Containers holding the loader now.
    static int activeHolds();

private:
    bool m_bHeld = false;
};

}  // namespace tavrin
