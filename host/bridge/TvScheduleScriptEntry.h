#pragma once
// One scheduled script function of TvScheduler, timed in whole seconds of
// the wall clock (so time spent in the background counts).

#include <cstdint>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/script/HandlerRegistry.h"

namespace tavrin {

class TvScheduleScriptEntry : public engine::Ref {
public:
    // Autoreleased. The entry owns the engine handler: it is released when
    // the entry goes.
    static TvScheduleScriptEntry* create(int handler, int intervalSeconds, bool repeat, bool skipMissed);

    // First call: takes the time, fires nothing. Afterwards fires for every
    // interval that has passed (once, realigned near now, with skip-missed).
    // A non-repeating entry fires once, then marks itself for deletion.
    // An interval of 0 or less fires once per update.
    virtual void update(float dt);

    int getEntryId() const { return m_nEntryId; }
    int getHandler() const { return m_nHandler; }
    int getInterval() const { return m_nInterval; }
    int getFireCount() const { return m_nFireCount; }
    int64_t getBaseTime() const { return m_nBaseTime; }
    bool isRepeat() const { return m_bRepeat; }
    bool isSkipMissed() const { return m_bSkipMissed; }
    bool isMarkedForDeletion() const { return m_bMarkedForDeletion; }
    void markForDeletion() { m_bMarkedForDeletion = true; }

    CORVEL_SCRIPT_OBJECT("TvScheduleScriptEntry", engine::Ref);

    // Milliseconds since the epoch; tests drive time through setClock (null
    // restores the system clock).
    static void setClock(std::function<int64_t()> milliseconds);
    static int64_t nowSeconds();

private:
    TvScheduleScriptEntry(int handler, int intervalSeconds, bool repeat, bool skipMissed);
    void fire();

    int m_nInterval;
    bool m_bRepeat;
    int m_nHandler;
    int64_t m_nBaseTime = -1;
    int m_nFireCount = 0;
    bool m_bMarkedForDeletion = false;
    bool m_bSkipMissed;
    int m_nEntryId;
    engine::script::ScriptHandler m_handlerOwner;
};

}  // namespace tavrin
