#pragma once
// The pool that owns autoreleased references until the end of the frame.
// Pools stack: the innermost is current. The director drains the base pool
// once per frame.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    AutoreleasePool();   // pushes itself as the current pool
    ~AutoreleasePool();  // drains and pops itself

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    static AutoreleasePool& current();
    static AutoreleasePool& base();

    void addObject(Ref* object);
    // Releases every pending reference. Objects autoreleased while the
    // pool drains stay for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

    // Raised while the pool releases its objects. Code that removes many
    // cached objects at once raises it as well (see ClearingScope) so that
    // destruction-time work can tell it runs as part of a bulk release.
    bool isClearing() const { return m_clearing; }
    void setClearing(bool clearing) { m_clearing = clearing; }

    class ClearingScope {
    public:
        explicit ClearingScope(AutoreleasePool& pool = AutoreleasePool::current())
            : m_pool(pool), m_previous(pool.isClearing()) {
            m_pool.setClearing(true);
        }
        ~ClearingScope() { m_pool.setClearing(m_previous); }

    private:
        AutoreleasePool& m_pool;
        bool m_previous;
    };

private:
    std::vector<Ref*> m_objects;
    bool m_clearing = false;
};

}  // namespace engine
