#pragma once
// The bound settings store and file loggers, each with its script type (plain
// user data: the store and its loggers live for the process).

#include "engine/script/ScriptType.h"
#include "settings/AppInformation.h"
#include "settings/TvFileLogger.h"
#include "settings/TvLogger.h"

