/*
 * Defines the load-time event variables, then one registration object for each, whose constructor
 * writes the dictionary's number into its variable.
 */
#include "host/constants/EventTypes.h"

#include "host/constants/InitStaticInt.h"

// Constant-initialised before any dynamic initialiser runs.
#define CORVEL_DEFINE_EVENT_TYPE(name, number) int name = number;
CORVEL_LOAD_TIME_EVENT_TYPES(CORVEL_DEFINE_EVENT_TYPE)
#undef CORVEL_DEFINE_EVENT_TYPE

#define CORVEL_REGISTER_EVENT_TYPE(name, number) tavrin::InitStaticInt sInt##name(#name, &name);
CORVEL_LOAD_TIME_EVENT_TYPES(CORVEL_REGISTER_EVENT_TYPE)
#undef CORVEL_REGISTER_EVENT_TYPE
