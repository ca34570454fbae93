#pragma once
// Bulk storage for the infos of one symbol: a reader makes thousands of
// small infos per file, and a symbol is released as a whole, so its infos
// come from a few large blocks instead of one heap block each.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace tavrin {

class TvInfoArena {
public:
    TvInfoArena() = default;
    TvInfoArena(const TvInfoArena&) = delete;
    TvInfoArena& operator=(const TvInfoArena&) = delete;

    void* allocate(size_t size, size_t align) {
        size_t at = (m_used + align - 1) & ~(align - 1);
        if (m_blocks.empty() || at + size > m_blockSize) {
            m_blockSize = size > kBlockSize ? size : kBlockSize;
            m_blocks.emplace_back(new unsigned char[m_blockSize]);
            at = 0;
        }
        m_used = at + size;
        return m_blocks.back().get() + at;
    }

    // A new T in the arena, marked so that its release() only destroys it.
    template <class T, class... A>
    T* make(A&&... args) {
        T* object = new (allocate(sizeof(T), alignof(T))) T(std::forward<A>(args)...);
        object->markArenaOwned();
        return object;
    }

    // A colour for an element in this arena (see TvColorDeleter).
    template <class P, class C>
    P makeColor(const C& color) {
        return P(new (allocate(sizeof(C), alignof(C))) C(color), typename P::deleter_type{true});
    }

private:
    // Below the allocator's own mapping threshold, so blocks are reused.
    static constexpr size_t kBlockSize = 60 * 1024;
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_used = 0;
};

}  // namespace tavrin
