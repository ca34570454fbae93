/*
 * Keeps observers in one flat list in registration order and finds them by linear search. Adding
 * and removing edit that list, while posting first picks the matching entries and then calls them.
 * Keys are compared as addresses and not dereferenced, so any stable address can serve as one.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

void NotificationCenter::addObserver(const void* key, const std::string& name, Observer observer) {
    // A replaced observer keeps its old place in the list, and so its turn in the calling order.
    for (Entry& e : m_entries) {
        if (e.key == key && e.name == name) {
            e.observer = std::move(observer);
            return;
        }
    }
    m_entries.push_back({key, name, std::move(observer)});
}

void NotificationCenter::removeObserver(const void* key, const std::string& name) {
    // Removal keeps the remaining entries in order, and does nothing when there is no match.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.key == key && e.name == name; }),
                    m_entries.end());
}

void NotificationCenter::removeAllObservers(const void* key) {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == key; }),
                    m_entries.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A copy: observers may change the list while they run.
    std::vector<Entry> matching;
    for (const Entry& e : m_entries) {
        if (e.name == name) matching.push_back(e);
    }
    // An observer removed by an earlier one in this loop is still called, so what it captured must
    // stay alive until the post returns.
    for (const Entry& e : matching) e.observer(object);
}

}  // namespace engine
