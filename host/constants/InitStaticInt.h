#pragma once
// Event type numbers by name.
//
// Each InitStaticInt registers one name in the process-wide dictionary when
// it is constructed and writes the number into its variable. The names of
// EventTypes.h are registered first, in their fixed order, whenever the
// dictionary is created, so they get 10001-10040 whatever order the static
// initialisers of the library run in; names asked for later get 10041 on.

#include <string>

#include "engine/script/ScriptType.h"
#include "host/constants/TvStringIntDict.h"

namespace tavrin {

class InitStaticInt {
public:
    CORVEL_SCRIPT_CLASS("InitStaticInt");
    InitStaticInt(const char* name, int* target);
    InitStaticInt(const std::string& name, int* target);

    // The number of `name`, registering the name when it is new.
    static int getEventTypeFromStr(const std::string& name);
    // Created on first use (start value 10000); lives for the process.
    static TvStringIntDict* dictionary();

    static TvStringIntDict* eventStrIntDict;

private:
    static void createDictionary();
};

}  // namespace tavrin
