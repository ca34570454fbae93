/*
 * Keeps notification records in memory in the order they were added, with duplicates, until
 * clearAllNotifications empties the list.
 */
#pragma once
// Local notification records, kept only for scripts on this platform.

#include <string>
#include <vector>

#include "engine/script/ScriptType.h"

namespace tavrin {

struct TvNotificationRecord {
    int a = 0;
    std::string text1;
    int b = 0;
    std::string text2;
};

class TvNotificationManager {
public:
    CORVEL_SCRIPT_CLASS("TvNotificationManager");
    static TvNotificationManager* instance();

    void addNotification(int a, const std::string& text1, int b, const std::string& text2);
    // Returns a copy, so changing the result does not touch the stored records, and a later clear
    // does not affect it.
    std::vector<TvNotificationRecord> getNotifications() const { return m_vRecords; }
    void clearAllNotifications() { m_vRecords.clear(); }

private:
    TvNotificationManager() = default;
    std::vector<TvNotificationRecord> m_vRecords;
};

}  // namespace tavrin
