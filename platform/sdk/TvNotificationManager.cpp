/*
 * Appends notification records to a list in memory; nothing is scheduled or shown. The single
 * manager is never deleted.
 */
#include "platform/sdk/TvNotificationManager.h"

namespace tavrin {

TvNotificationManager* TvNotificationManager::instance() {
    static TvNotificationManager* manager = new TvNotificationManager();
    return manager;
}

void TvNotificationManager::addNotification(int a, const std::string& text1, int b, const std::string& text2) {
    m_vRecords.push_back({a, text1, b, text2});
}

}  // namespace tavrin
