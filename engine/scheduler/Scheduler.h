#pragma once
// The frame scheduler (rendering thread), driven once per frame by the
// director's tick.
//
// Each tick, in order:
//  1. per-frame updates, ascending priority (equal priorities in the order
//     they were scheduled; PRIORITY_SYSTEM = INT_MIN, the movie clip driver
//     uses -2147483647, the action manager PRIORITY_ACTION_MANAGER);
//  2. timers (interval / repeat / delay, one-shots), in the order their
//     targets were first scheduled;
//  3. the functions posted with performFunctionInMainThread before this
//     tick started, in posting order.
// Updates and timers added during a tick start with the next tick;
// anything unscheduled during a tick is not called again, even in the
// same tick. Targets are opaque keys (not retained): a target unschedules
// itself before it dies (Node does).
//
// Timer semantics: with delay d > 0 the first call comes once d seconds
// have elapsed, then every `interval` (0 = every frame); `repeat` counts
// the calls after the first (0 = once, kRepeatForever = until
// unscheduled). A long frame fires an interval timer several times to
// catch up. Callbacks receive the interval (or the frame's dt for
// per-frame timers / the delay for the first call).

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/nodes/Node.h"  // SchedulerCallback, kRepeatForever

namespace engine {

class Scheduler : public Ref {
public:
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_MOVIE_CLIP_DRIVER = INT_MIN + 1;  // -2147483647
    static constexpr int PRIORITY_ACTION_MANAGER = INT_MIN + 2;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 3;

    static Scheduler* create();
    ~Scheduler() override;
    CORVEL_SCRIPT_OBJECT("Scheduler", Ref);

    // One frame (dt in seconds, multiplied by the time scale).
    void update(float dt);
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // ---- Per-frame updates -------------------------------------------
    // One update per target; scheduling again changes nothing (log line).
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerCallback callback);
    // For objects with update(float).
    template <class T>
    void scheduleUpdateForTarget(T* target, int priority, bool paused) {
        scheduleUpdate(target, priority, paused, [target](float dt) { target->update(dt); });
    }
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // ---- Timers ------------------------------------------------------
    void schedule(SchedulerCallback callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerCallback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    void scheduleOnce(SchedulerCallback callback, void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0, 0, delay, false, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Member functions of an object: the key is made from the member
    // pointer (Node::selectorKey).
    template <class T>
    void schedule(void (T::*selector)(float), T* target, float interval, unsigned int repeat, float delay,
                  bool paused) {
        schedule([target, selector](float dt) { (target->*selector)(dt); }, target, interval, repeat, delay,
                 paused, Node::selectorKey(selector));
    }
    template <class T>
    void schedule(void (T::*selector)(float), T* target, float interval, bool paused) {
        schedule(selector, target, interval, kRepeatForever, 0.f, paused);
    }
    template <class T>
    void unschedule(void (T::*selector)(float), T* target) {
        unschedule(Node::selectorKey(selector), target);
    }

    // Handler entries without a target of their own (script handlers):
    // returns an id > 0 for unscheduleById.
    unsigned int scheduleEntry(SchedulerCallback callback, float interval, unsigned int repeat, float delay,
                               bool paused);
    void unscheduleById(unsigned int id);

    // ---- Targets -----------------------------------------------------
    void unscheduleAllForTarget(void* target);  // timers and update
    void unscheduleAll();                       // everything, system updates included
    void unscheduleAllWithMinPriority(int minPriority);
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    // Pauses every target (with an update of priority >= minPriority, and
    // every timer target) and returns them for resumeTargets.
    std::vector<void*> pauseAllTargets();
    std::vector<void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::vector<void*>& targets);

    // ---- Rendering-thread queue (thread safe) ------------------------
    // Runs `function` on the rendering thread during a later tick; posts
    // from any thread run in posting order.
    void performFunctionInMainThread(std::function<void()> function);
    size_t pendingFunctionCount() const;

    bool isInTick() const { return m_inTick; }

private:
    Scheduler();
    struct Timer;
    struct UpdateEntry;
    struct TargetEntry;
    TargetEntry& targetEntry(void* target, bool paused);
    TargetEntry* findTarget(void* target) const;
    void purgeRemoved();

    std::vector<std::shared_ptr<UpdateEntry>> m_updates;        // sorted by (priority, sequence)
    std::vector<std::shared_ptr<UpdateEntry>> m_pendingUpdates; // added during a tick
    std::vector<std::shared_ptr<TargetEntry>> m_targets;        // in order of first use
    std::unordered_map<void*, std::shared_ptr<TargetEntry>> m_targetIndex;
    uint64_t m_sequence = 0;
    uint64_t m_tickNumber = 0;
    bool m_inTick = false;
    bool m_needsPurge = false;
    float m_timeScale = 1.0f;
    unsigned int m_nextEntryId = 0;
    std::unordered_map<unsigned int, std::shared_ptr<int>> m_entryTargets;  // id -> key object

    mutable std::mutex m_functionsMutex;
    std::vector<std::function<void()>> m_functions;
};

}  // namespace engine
