/*
 * Keeps one record for each listener placed through it, filed by event type, and passes each add
 * or remove on to the dispatcher concerned. Dispatcher, target and selector together identify a
 * record, so undoing one takes the same three values and the same type. Whatever is still recorded
 * is removed when the map is destroyed.
 */
#include "events/dispatch/TvEventMap.h"

namespace tavrin {

TvEventMap::TvEventMap(ITvEventDispatcher* ownDispatcher) : m_pDispatcher(ownDispatcher) {}

TvEventMap::~TvEventMap() { unmapListeners(); }

void TvEventMap::mapListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target,
                             SEL_TvEventHandler selector, int priority) {
    if (!dispatcher) return;
    std::vector<EventMapNode*>& records = m_mRecords[type];
    for (EventMapNode* record : records) {
        // Priority is not compared: mapping the same listener at 0 and then at 5 leaves it at 0.
        if (record->dispatcher == dispatcher && record->target == target && record->selector == selector) return;
    }
    records.push_back(new EventMapNode{priority, selector, target, dispatcher});
    dispatcher->addEventListener(type, target, selector, priority, 0);
}

void TvEventMap::unmapListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target,
                               SEL_TvEventHandler selector) {
    if (!dispatcher) return;
    auto entry = m_mRecords.find(type);
    if (entry == m_mRecords.end()) return;
    std::vector<EventMapNode*>& records = entry->second;
    for (auto it = records.begin(); it != records.end(); ++it) {
        EventMapNode* record = *it;
        if (record->dispatcher != dispatcher || record->target != target || record->selector != selector) continue;
        // The record leaves the list before the dispatcher is called, so a nested unmap cannot
        // find it again. It is deleted last because its counted reference keeps the dispatcher
        // alive through the call.
        records.erase(it);
        dispatcher->removeEventListener(type, target, selector, 0);
        delete record;
        return;
    }
}

void TvEventMap::unmapListeners() {
    // Removing a listener can end the life of objects that unmap in turn;
    // work on a detached copy so this map stays consistent meanwhile.
    std::map<int, std::vector<EventMapNode*>> records;
    records.swap(m_mRecords);
    for (auto& entry : records) {
        for (EventMapNode* record : entry.second) {
            record->dispatcher->removeEventListener(entry.first, record->target, record->selector, 0);
            delete record;
        }
    }
}

}  // namespace tavrin
