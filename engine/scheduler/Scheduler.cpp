/*
 * Runs callbacks frame by frame and lets them add, cancel or pause work while the frame is
 * running. Two lists hold the work: update entries sorted by priority, and target entries that own
 * their timers, with an index by address for lookup. Cancelling inside update() sets flags, and
 * new updates wait in m_pendingUpdates, until purgeRemoved() applies both at the end of the frame,
 * so the loops never have an element erased under them. Outside a frame the purge follows at once.
 * The posted-function queue is the one part guarded by a lock; the rest expects to be used from
 * the thread that calls update().
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Timing slack, so that sums of frame times such as 10 x 0.1 s reach 1 s.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

struct Scheduler::Timer {
    SchedulerCallback callback;
    std::string key;
    float interval = 0;
    unsigned int repeat = 0;
    float delay = 0;
    bool useDelay = false;
    bool runForever = false;
    // Time counted towards the next call. What a call leaves over is kept, so a late frame does
    // not shift the later calls.
    float elapsed = 0;
    unsigned int timesExecuted = 0;
    bool cancelled = false;
    // Tick in which the timer was added, or 0 outside a tick. Ticks count from 1, so 0 never
    // matches the running one.
    uint64_t addedTick = 0;
};

struct Scheduler::TargetEntry {
    void* target = nullptr;
    bool paused = false;
    std::vector<std::shared_ptr<Timer>> timers;
    // Not owned: the entry lives in m_updates or m_pendingUpdates. Code that sets `removed` also
    // clears this pointer, so it does not dangle after the purge.
    UpdateEntry* update = nullptr;
    // Left the index during a tick (its target may be gone and its address
    // reused by a new object); dropped at the purge.
    bool detached = false;
};

struct Scheduler::UpdateEntry {
    void* target = nullptr;
    int priority = 0;
    SchedulerCallback callback;
    bool removed = false;
    // Lets the update loop read the paused flag without an index lookup, and still works after the
    // target has left the index. The link back is a raw pointer, so the two do not keep each other
    // alive.
    std::shared_ptr<TargetEntry> owner;
};

Scheduler* Scheduler::create() {
    Scheduler* s = new Scheduler();
    s->autorelease();
    return s;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto& u : m_updates) u->owner.reset();
    for (auto& u : m_pendingUpdates) u->owner.reset();
}

Scheduler::TargetEntry* Scheduler::findTarget(void* target) const {
    auto it = m_targetIndex.find(target);
    return it == m_targetIndex.end() ? nullptr : it->second.get();
}

// Finds or creates the entry. `paused` counts only for a new entry; a known target keeps its
// current state, so scheduling more work neither pauses nor resumes it.
Scheduler::TargetEntry& Scheduler::targetEntry(void* target, bool paused) {
    auto it = m_targetIndex.find(target);
    if (it != m_targetIndex.end()) return *it->second;
    auto entry = std::make_shared<TargetEntry>();
    entry->target = target;
    entry->paused = paused;
    m_targetIndex.emplace(target, entry);
    m_targets.push_back(entry);
    return *entry;
}

// ---- Per-frame updates -----------------------------------------------------

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerCallback callback) {
    if (!target || !callback) return;
    TargetEntry& t = targetEntry(target, paused);
    if (t.update && !t.update->removed) {
        log("engine: Scheduler::scheduleUpdate: the target already has an update");
        return;
    }
    auto entry = std::make_shared<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->callback = std::move(callback);
    entry->owner = m_targetIndex[target];
    t.update = entry.get();
    // The list being looped over must not change during a tick, so a new update waits in the
    // pending list. upper_bound puts it behind entries of equal priority, which keeps the
    // scheduling order among them.
    auto& list = m_inTick ? m_pendingUpdates : m_updates;
    auto pos = std::upper_bound(list.begin(), list.end(), priority,
                                [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    list.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    TargetEntry* t = findTarget(target);
    if (!t || !t->update) return;
    t->update->removed = true;
    // Clearing the link now lets the target schedule a new update in the same tick, while the old
    // entry stays in its list until the purge.
    t->update = nullptr;
    m_needsPurge = true;
    if (!m_inTick) purgeRemoved();
}

bool Scheduler::isUpdateScheduled(void* target) const {
    TargetEntry* t = findTarget(target);
    return t && t->update && !t->update->removed;
}

// ---- Timers ----------------------------------------------------------------

void Scheduler::schedule(SchedulerCallback callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || !callback) return;
    TargetEntry& t = targetEntry(target, paused);
    for (auto& timer : t.timers) {
        if (!timer->cancelled && timer->key == key) {
            timer->cancelled = true;  // replaced
            m_needsPurge = true;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->key = key;
    // A negative interval counts as 0, which means a call every frame.
    timer->interval = interval < 0 ? 0 : interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0;
    timer->runForever = repeat == kRepeatForever;
    timer->addedTick = m_inTick ? m_tickNumber : 0;
    t.timers.push_back(std::move(timer));
    // Purge after the new timer is in place. If the replaced timer was the target's last one,
    // purging earlier would drop the entry that `t` refers to.
    if (!m_inTick && m_needsPurge) purgeRemoved();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    TargetEntry* t = findTarget(target);
    if (!t) return;
    for (auto& timer : t->timers) {
        if (!timer->cancelled && timer->key == key) {
            timer->cancelled = true;
            m_needsPurge = true;
        }
    }
    if (!m_inTick && m_needsPurge) purgeRemoved();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    TargetEntry* t = findTarget(target);
    if (!t) return false;
    for (auto& timer : t->timers) {
        if (!timer->cancelled && timer->key == key) return true;
    }
    return false;
}

unsigned int Scheduler::scheduleEntry(SchedulerCallback callback, float interval, unsigned int repeat, float delay,
                                      bool paused) {
    unsigned int id = ++m_nextEntryId;
    // The address of this small object serves as the target, so entries can share the key "entry"
    // without replacing one another. m_entryTargets keeps it allocated, and the address unique,
    // while the entry is scheduled.
    auto key = std::make_shared<int>(static_cast<int>(id));
    m_entryTargets[id] = key;
    schedule(std::move(callback), key.get(), interval, repeat, delay, paused, "entry");
    return id;
}

void Scheduler::unscheduleById(unsigned int id) {
    auto it = m_entryTargets.find(id);
    if (it == m_entryTargets.end()) return;
    // During a tick the key object stays until the purge (which drops it),
    // so that its address is not reused as a target while the tick runs.
    std::shared_ptr<int> key = it->second;
    unscheduleAllForTarget(key.get());
    // Outside a tick the purge in the call above may already have erased this id and made `it`
    // invalid. Erasing by id is harmless in that case.
    if (!m_inTick) m_entryTargets.erase(id);
}

// ---- Targets ---------------------------------------------------------------

void Scheduler::unscheduleAllForTarget(void* target) {
    TargetEntry* t = findTarget(target);
    if (!t) return;
    for (auto& timer : t->timers) timer->cancelled = true;
    if (t->update) {
        t->update->removed = true;
        t->update = nullptr;
    }
    m_needsPurge = true;
    if (m_inTick) {
        // The target is often being destroyed: a new object at the same
        // address must start from a fresh entry (its own paused state).
        t->detached = true;
        // m_targets still owns the entry, so a timer loop that is working on it can go on until
        // the purge.
        m_targetIndex.erase(target);
    } else {
        purgeRemoved();
    }
}

void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(INT_MIN); }

// The priority limit applies to updates alone: timers have no priority and are all cancelled.
void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    for (auto& t : m_targets) {
        for (auto& timer : t->timers) timer->cancelled = true;
        if (t->update && t->update->priority >= minPriority) {
            t->update->removed = true;
            t->update = nullptr;
        }
    }
    m_needsPurge = true;
    if (!m_inTick) purgeRemoved();
}

// Has no effect on a target with nothing scheduled. The state lives in the entry and is lost when
// the purge drops it.
void Scheduler::pauseTarget(void* target) {
    if (TargetEntry* t = findTarget(target)) t->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TargetEntry* t = findTarget(target)) t->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    TargetEntry* t = findTarget(target);
    return t && t->paused;
}

std::vector<void*> Scheduler::pauseAllTargets() { return pauseAllTargetsWithMinPriority(INT_MIN); }

std::vector<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    std::vector<void*> paused;
    for (auto& t : m_targets) {
        bool hasTimers = false;
        for (auto& timer : t->timers) hasTimers = hasTimers || !timer->cancelled;
        bool hasUpdate = t->update && !t->update->removed && t->update->priority >= minPriority;
        // Targets that were already paused are left out of the result, so a later resumeTargets
        // does not wake them. The flag covers the whole target, its timers and its update alike.
        if ((hasTimers || hasUpdate) && !t->paused) {
            t->paused = true;
            paused.push_back(t->target);
        }
    }
    return paused;
}

void Scheduler::resumeTargets(const std::vector<void*>& targets) {
    for (void* target : targets) resumeTarget(target);
}

// ---- Rendering-thread queue --------------------------------------------------

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(m_functionsMutex);
    m_functions.push_back(std::move(function));
}

size_t Scheduler::pendingFunctionCount() const {
    std::lock_guard<std::mutex> lock(m_functionsMutex);
    return m_functions.size();
}

// ---- Tick ------------------------------------------------------------------

void Scheduler::purgeRemoved() {
    m_needsPurge = false;
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [](const std::shared_ptr<UpdateEntry>& e) { return e->removed; }),
                    m_updates.end());
    // Merge the waiting updates by priority, each behind its equals. One that was unscheduled
    // while still waiting is skipped here and freed by the clear below.
    for (auto& e : m_pendingUpdates) {
        if (e->removed) continue;
        auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), e->priority,
                                    [](int p, const std::shared_ptr<UpdateEntry>& u) { return p < u->priority; });
        m_updates.insert(pos, e);
    }
    m_pendingUpdates.clear();
    bool anyEmpty = false;
    for (auto& t : m_targets) {
        auto& timers = t->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [](const std::shared_ptr<Timer>& tm) { return tm->cancelled; }),
                     timers.end());
        if (timers.empty() && !t->update) anyEmpty = true;
    }
    if (anyEmpty) {
        for (auto& t : m_targets) {
            // A detached entry must not touch the index, since its address may now belong to a
            // newer entry. Index and list have to lose the same entries: one left in the index
            // alone would accept timers that never run.
            if (t->timers.empty() && !t->update && !t->detached) m_targetIndex.erase(t->target);
        }
        m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                       [](const std::shared_ptr<TargetEntry>& t) {
                                           return t->timers.empty() && !t->update;
                                       }),
                        m_targets.end());
    }
    for (auto it = m_entryTargets.begin(); it != m_entryTargets.end();) {
        // No entry left for the key object means its timer has finished or was cancelled, so the
        // id is released too.
        if (!findTarget(it->second.get())) {
            it = m_entryTargets.erase(it);
        } else {
            ++it;
        }
    }
}

void Scheduler::update(float dt) {
    // The scale affects timers as well as updates: at 0.5, a 1 s interval takes 2 s of real time.
    dt *= m_timeScale;
    m_inTick = true;
    ++m_tickNumber;

    // 1. Per-frame updates by priority.
    for (size_t i = 0; i < m_updates.size(); ++i) {
        // A raw pointer is enough, because m_updates is neither extended nor purged during the
        // tick.
        UpdateEntry* e = m_updates[i].get();
        if (e->removed || !e->owner || e->owner->paused) continue;
        e->callback(dt);
    }

    // 2. Timers, target by target.
    const size_t targetCount = m_targets.size();
    for (size_t i = 0; i < targetCount; ++i) {
        // Hold copies of the pointers, here and for the timer below: a callback that schedules
        // something can make either vector reallocate.
        std::shared_ptr<TargetEntry> t = m_targets[i];
        for (size_t j = 0; j < t->timers.size(); ++j) {
            // Checked before each timer, since the previous callback may have paused this target.
            if (t->paused) break;
            std::shared_ptr<Timer> timer = t->timers[j];
            if (timer->cancelled || timer->addedTick == m_tickNumber) continue;
            Timer& tm = *timer;
            tm.elapsed += dt;
            if (tm.useDelay) {
                if (tm.elapsed + kTimeSlack < tm.delay) continue;
                tm.callback(tm.delay);
                tm.elapsed = std::max(0.0f, tm.elapsed - tm.delay);
                tm.useDelay = false;
                ++tm.timesExecuted;
                // `repeat` counts the calls after the first: with repeat 2 the timer ends when
                // timesExecuted reaches 3. The callback may also have cancelled the timer itself,
                // which the next check covers.
                if (!tm.runForever && tm.timesExecuted > tm.repeat) tm.cancelled = true;
                if (tm.cancelled) {
                    m_needsPurge = true;
                    continue;
                }
                // Without this the per-frame branch below would make a second call in the same
                // frame.
                if (tm.interval <= 0) continue;  // per-frame from the next frame on
            }
            if (tm.interval <= 0) {
                float elapsed = tm.elapsed;
                tm.elapsed = 0;
                tm.callback(elapsed);
                ++tm.timesExecuted;
                if (!tm.runForever && tm.timesExecuted > tm.repeat) tm.cancelled = true;
            } else {
                while (!tm.cancelled && tm.elapsed + kTimeSlack >= tm.interval) {
                    // Subtract before the call and keep the rest. With interval 0.25 and a frame
                    // of 1.0, elapsed goes 0.75, 0.5, 0.25, 0, which gives four calls.
                    tm.elapsed = std::max(0.0f, tm.elapsed - tm.interval);
                    tm.callback(tm.interval);
                    ++tm.timesExecuted;
                    if (!tm.runForever && tm.timesExecuted > tm.repeat) tm.cancelled = true;
                    // A callback that pauses its own target stops the catch-up. The time not yet
                    // used stays in elapsed for after the resume.
                    if (t->paused) break;
                }
            }
            if (tm.cancelled) m_needsPurge = true;
        }
    }

    // 3. Functions posted for the rendering thread, in posting order.
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(m_functionsMutex);
        // Take the whole batch and release the lock before running it. A function may then post
        // again without deadlock, and what it posts waits for the next tick.
        functions.swap(m_functions);
    }
    for (auto& f : functions) f();

    // Cleared only after the posted functions have run, so what they schedule or cancel is put off
    // like the rest.
    m_inTick = false;
    if (m_needsPurge || !m_pendingUpdates.empty()) purgeRemoved();
}

}  // namespace engine
