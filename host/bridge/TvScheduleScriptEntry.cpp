/*
 * Fires one script handler by comparing wall-clock seconds with a base time that moves forward one
 * interval at a time. The interval counts from the first update, not from creation. The entry
 * takes ownership of its handler from the script engine that is current at construction, and looks
 * up the current engine again at each firing.
 */
#include "host/bridge/TvScheduleScriptEntry.h"

#include <chrono>

#include "engine/script/ScriptEngine.h"

namespace tavrin {

namespace {
int g_lastEntryId = 0;

std::function<int64_t()>& clock() {
    static std::function<int64_t()> c;
    return c;
}
}  // namespace

void TvScheduleScriptEntry::setClock(std::function<int64_t()> milliseconds) { clock() = std::move(milliseconds); }

int64_t TvScheduleScriptEntry::nowSeconds() {
    if (clock()) return clock()() / 1000;
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count() / 1000;
}

TvScheduleScriptEntry::TvScheduleScriptEntry(int handler, int intervalSeconds, bool repeat, bool skipMissed)
    : m_nInterval(intervalSeconds),
      m_bRepeat(repeat),
      m_nHandler(handler),
      m_bSkipMissed(skipMissed),
      m_nEntryId(++g_lastEntryId) {
    engine::ScriptEngine* engine = engine::ScriptEngine::current();
    if (engine && handler > 0) m_handlerOwner = engine::script::ScriptHandler(&engine->handlers(), handler);
}

TvScheduleScriptEntry* TvScheduleScriptEntry::create(int handler, int intervalSeconds, bool repeat, bool skipMissed) {
    auto* entry = new TvScheduleScriptEntry(handler, intervalSeconds, repeat, skipMissed);
    entry->autorelease();
    return entry;
}

void TvScheduleScriptEntry::fire() {
    if (m_nHandler == 0) return;
    if (engine::ScriptEngine* engine = engine::ScriptEngine::current())
        engine->executeSchedule(m_nHandler, static_cast<float>(m_nInterval));
}

void TvScheduleScriptEntry::update(float) {
    const int64_t now = nowSeconds();
    if (m_nBaseTime == -1) {
        m_nBaseTime = now;
        m_nFireCount = 0;
        return;
    }
    // The update after the single firing sets the mark, so the entry stays in the scheduler's list
    // until the pass after that one.
    if (!m_bRepeat && m_nFireCount > 0) {
        m_bMarkedForDeletion = true;
        return;
    }
    if (m_nInterval <= 0) {
        // Would never catch up with now.
        m_nBaseTime = now;
        ++m_nFireCount;
        fire();
        return;
    }
    // Stops when the callback unschedules this entry, and after the one
    // firing of a non-repeating entry (a stall must not fire it again).
    while (!m_bMarkedForDeletion && m_nBaseTime + m_nInterval <= now) {
        // With base 100, interval 5 and now 112 this fires for 105 and 110 and leaves the base at
        // 110.
        fire();
        m_nBaseTime += m_nInterval;
        ++m_nFireCount;
        // With base 100, interval 5 and now 117, one firing moves the base to 105 and the skip
        // moves it to 115.
        if (m_bSkipMissed) {
            while (m_nBaseTime + m_nInterval < now) m_nBaseTime += m_nInterval;
        }
        if (!m_bRepeat) break;
    }
}

}  // namespace tavrin
