#pragma once
// Script functions called every so many whole seconds (TvScheduler, bound
// for scripts). Entries are checked every 0.5 s by a timer on the engine
// scheduler; an unscheduled entry is swept at the next check, so one that
// unschedules itself from its callback still finishes that callback.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
class Array;
}  // namespace engine

namespace tavrin {

class TvScheduleScriptEntry;

class TvScheduler : public engine::Ref {
public:
    static TvScheduler* sharedTvScheduler();

    // Takes ownership of the engine handler; returns the entry id.
    int scheduleScriptFunc(int handler, int intervalSeconds, bool repeat, bool skipMissed);
    // Marks the last entry with this id for deletion.
    void unscheduleScriptEntry(int entryId);
    // Drops every entry now.
    void unscheduleAll();

    // Sweeps marked entries and updates the others, last to first.
    virtual void update(float dt);

    // The engine scheduler the check timer runs on (null: the director's).
    // Kept alive; a running timer moves to the new one.
    void setEngineScheduler(engine::Scheduler* scheduler);
    engine::Array* getEntries() const { return m_pEntries; }
    TvScheduleScriptEntry* findEntry(int entryId) const;

    CORVEL_SCRIPT_OBJECT("TvScheduler", engine::Ref);

private:
    TvScheduler() = default;
    ~TvScheduler() override;

    engine::Array* m_pEntries = nullptr;
    void startTimer();

    engine::RefPtr<engine::Scheduler> m_pEngineScheduler;
    bool m_bTimerRunning = false;
};

}  // namespace tavrin
