#pragma once
// Script classes CommunicationManager (the task queue singleton),
// CommunicationTask and PostCommunicationTask (form posts made from scripts
// and queued with addTask).

#include <lua.hpp>

#include "engine/script/ScriptType.h"
#include "net/http/CommunicationManager.h"
#include "net/http/CommunicationTask.h"
#include "net/http/PostCommunicationTask.h"

CORVEL_SCRIPT_TYPE(CommunicationManager, "CommunicationManager")
CORVEL_SCRIPT_TYPE(CommunicationTask, "CommunicationTask")
CORVEL_SCRIPT_TYPE(PostCommunicationTask, "PostCommunicationTask")

void registerCommunicationManagerBindings(lua_State* L);
