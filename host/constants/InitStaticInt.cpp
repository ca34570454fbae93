/*
 * Keeps one process-wide dictionary of event names and numbers. The constructors and both static
 * lookups go through createDictionary first, so whichever runs first builds it with the load-time
 * names already in place.
 */
#include "host/constants/InitStaticInt.h"

#include "host/constants/EventTypes.h"

namespace tavrin {

// Null before any constructor runs, so the check in createDictionary also holds during static
// initialisation.
TvStringIntDict* InitStaticInt::eventStrIntDict = nullptr;

namespace {
constexpr int kStartValue = 10000;

const char* const kLoadTimeNames[] = {
#define CORVEL_EVENT_TYPE_NAME(name, number) #name,
    CORVEL_LOAD_TIME_EVENT_TYPES(CORVEL_EVENT_TYPE_NAME)
#undef CORVEL_EVENT_TYPE_NAME
};
static_assert(sizeof kLoadTimeNames / sizeof kLoadTimeNames[0] == kLoadTimeEventTypeCount,
              "the load-time list has 40 names");
}  // namespace

void InitStaticInt::createDictionary() {
    if (eventStrIntDict) return;
    eventStrIntDict = new TvStringIntDict(kStartValue);
    for (const char* name : kLoadTimeNames) eventStrIntDict->addString(name);
}

TvStringIntDict* InitStaticInt::dictionary() {
    createDictionary();
    return eventStrIntDict;
}

InitStaticInt::InitStaticInt(const char* name, int* target) {
    createDictionary();
    // A null name is registered as the empty string. A load-time name is already present, so this
    // only copies its number to the target.
    eventStrIntDict->addString(name ? name : "", target);
}

InitStaticInt::InitStaticInt(const std::string& name, int* target) {
    createDictionary();
    eventStrIntDict->addString(name, target);
}

int InitStaticInt::getEventTypeFromStr(const std::string& name) {
    createDictionary();
    int number = 0;
    eventStrIntDict->addString(name, &number);
    return number;
}

}  // namespace tavrin
