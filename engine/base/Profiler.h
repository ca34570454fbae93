#pragma once
// Named records for a profiling overlay: the engine marks the stretches
// worth measuring (whole-file reads, ...) with begin/end pairs, and an
// overlay that wants them installs the functions they call. Until then a
// record costs one pointer test.
//
// Records may begin and end on any thread; the hooks are called on the
// thread of the record and must be safe for that. Names are string
// literals (they outlive any record).

#include <atomic>

namespace engine {
namespace profile {

using Hook = void (*)(const char* name);

struct Hooks {
    Hook begin;
    Hook end;
};

namespace detail {
// The installed pair, or null. Each pair installed is kept for the life of
// the program, so a record that began with it can always end with it.
extern std::atomic<const Hooks*> installedHooks;
}  // namespace detail

// Installs the functions called at the start and end of every record; a
// null begin or end turns recording off. Records already begun end with
// the hooks they began with when ended through Scope.
void setProfilerHooks(Hook begin, Hook end);

inline void begin(const char* name) {
    if (const Hooks* hooks = detail::installedHooks.load(std::memory_order_acquire)) hooks->begin(name);
}

inline void end(const char* name) {
    if (const Hooks* hooks = detail::installedHooks.load(std::memory_order_acquire)) hooks->end(name);
}

// A record from construction to destruction: every way out of the scope
// ends it, with the same pair of hooks that began it.
class Scope {
public:
    explicit Scope(const char* name) : m_name(name), m_hooks(detail::installedHooks.load(std::memory_order_acquire)) {
        if (m_hooks) m_hooks->begin(m_name);
    }
    ~Scope() {
        if (m_hooks) m_hooks->end(m_name);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    const char* m_name;
    const Hooks* m_hooks;
};

}  // namespace profile
}  // namespace engine
