#pragma once
// Script class names of the settings store and the file loggers (plain
// user data: the store and its loggers live for the process).

#include "engine/script/ScriptType.h"
#include "settings/AppInformation.h"
#include "settings/TvFileLogger.h"
#include "settings/TvLogger.h"

CORVEL_SCRIPT_TYPE(AppInformation, "AppInformation")
CORVEL_SCRIPT_TYPE(tavrin::TvLogger, "TvLogger")
CORVEL_SCRIPT_TYPE(tavrin::TvFileLogger, "TvFileLogger")
