/*
 * Keeps a list of script entries and drives them from one repeating timer on the engine scheduler.
 * The first scheduleScriptFunc creates the list and starts the timer, which then keeps running
 * even while the list is empty. Unscheduling by id only marks an entry for update to remove, while
 * unscheduleAll empties the list at once.
 */
#include "host/bridge/TvScheduler.h"

#include "engine/base/RefPtr.h"
#include "engine/containers/Array.h"
#include "engine/director/Director.h"
#include "host/bridge/TvScheduleScriptEntry.h"

namespace tavrin {

namespace {
constexpr float kCheckInterval = 0.5f;
constexpr size_t kInitialCapacity = 20;
const char kTimerKey[] = "TvScheduler::update";
}  // namespace

TvScheduler* TvScheduler::sharedTvScheduler() {
    static TvScheduler* shared = new TvScheduler();  // lives for the process
    return shared;
}

TvScheduler::~TvScheduler() {
    if (m_pEntries) m_pEntries->release();
}

int TvScheduler::scheduleScriptFunc(int handler, int intervalSeconds, bool repeat, bool skipMissed) {
    if (!m_pEntries) {
        m_pEntries = engine::Array::createWithCapacity(kInitialCapacity);
        m_pEntries->retain();
    }
    if (!m_bTimerRunning) startTimer();
    TvScheduleScriptEntry* entry = TvScheduleScriptEntry::create(handler, intervalSeconds, repeat, skipMissed);
    m_pEntries->addObject(entry);
    return entry->getEntryId();
}

void TvScheduler::startTimer() {
    if (!m_pEngineScheduler) m_pEngineScheduler = engine::Director::getInstance()->getScheduler();
    m_pEngineScheduler->schedule([this](float dt) { update(dt); }, this, kCheckInterval, false, kTimerKey);
    m_bTimerRunning = true;
}

void TvScheduler::setEngineScheduler(engine::Scheduler* scheduler) {
    if (scheduler == m_pEngineScheduler.get()) return;
    // The old timer is removed, under the key and target it was started with, before the pointer
    // changes; otherwise both schedulers would call update.
    if (m_bTimerRunning && m_pEngineScheduler) m_pEngineScheduler->unschedule(kTimerKey, this);
    m_pEngineScheduler = scheduler;
    if (m_bTimerRunning) startTimer();
}

TvScheduleScriptEntry* TvScheduler::findEntry(int entryId) const {
    if (!m_pEntries) return nullptr;
    for (size_t i = m_pEntries->count(); i-- > 0;) {
        auto* entry = m_pEntries->objectAtIndex<TvScheduleScriptEntry>(i);
        if (entry && entry->getEntryId() == entryId) return entry;
    }
    return nullptr;
}

void TvScheduler::unscheduleScriptEntry(int entryId) {
    if (TvScheduleScriptEntry* entry = findEntry(entryId)) entry->markForDeletion();
}

void TvScheduler::unscheduleAll() {
    if (m_pEntries) m_pEntries->removeAllObjects();
}

void TvScheduler::update(float dt) {
    if (!m_pEntries) return;
    // Callbacks may schedule (appended, checked from the next update) or
    // unschedule everything (the array shrinks under the walk).
    for (size_t i = m_pEntries->count(); i-- > 0;) {
        // If the callback at index 2 of three entries empties the list, indices 1 and 0 are
        // skipped here.
        if (i >= m_pEntries->count()) continue;
        // Holds the entry while its callback runs, since that callback may drop it from the list.
        engine::RefPtr<TvScheduleScriptEntry> entry(m_pEntries->objectAtIndex<TvScheduleScriptEntry>(i));
        if (!entry) continue;
        // Walking from the end means a removal shifts only entries already visited.
        if (entry->isMarkedForDeletion()) m_pEntries->removeObjectAtIndex(i);
        else entry->update(dt);
    }
}

}  // namespace tavrin
