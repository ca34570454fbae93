#pragma once
// Script functions called every so many whole seconds (TvScheduler, bound
// for scripts). Entries are checked every 0.5 s by a timer on the engine
// scheduler; an unscheduled entry is swept at the next check, so one that
// unschedules itself from its callback still finishes that callback.

#include "engine/base/Ref.h"

namespace engine {
class Array;
class Scheduler;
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

    // The engine scheduler the check timer is put on (default: the
    // director's). Set it before the first schedule.
    void setEngineScheduler(engine::Scheduler* scheduler) { m_pEngineScheduler = scheduler; }
    engine::Array* getEntries() const { return m_pEntries; }
    TvScheduleScriptEntry* findEntry(int entryId) const;

    const char* getScriptClassName() const override { return "TvScheduler"; }

private:
    TvScheduler() = default;
    ~TvScheduler() override;

    engine::Array* m_pEntries = nullptr;
    engine::Scheduler* m_pEngineScheduler = nullptr;
};

}  // namespace tavrin
