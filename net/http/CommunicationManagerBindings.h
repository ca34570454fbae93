#pragma once
// Script classes CommunicationManager (the task queue singleton),
// CommunicationTask and PostCommunicationTask (form posts made from scripts
// and queued with addTask).

#include <lua.hpp>

#include "engine/script/ScriptType.h"
#include "net/http/CommunicationManager.h"
#include "net/http/CommunicationTask.h"
#include "net/http/PostCommunicationTask.h"

void registerCommunicationManagerBindings(lua_State* L);
