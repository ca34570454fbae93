/*
 * Gives scripts two sets of static analytics calls with inline bodies that drop their arguments,
 * so no token, event or user property is stored or sent from here. The only state is
 * TvMPAgent::isInited, which is public and is changed by none of the methods. The only result is
 * the version string of TvFlurryAgent, which is empty. No call order matters, since no call
 * depends on another.
 */
#pragma once
// Analytics agents of the iOS build. They do nothing on this platform; they
// exist so that the script API is the same everywhere.

#include <string>

#include "engine/script/ScriptType.h"
#include "platform/sdk/TvToNSDictionary.h"

namespace tavrin {

class TvMPAgent {
public:
    CORVEL_SCRIPT_CLASS("TvMPAgent");
    // Neither sharedAPIWithToken nor start sets this; it changes only when someone assigns it
    // directly.
    static bool isInited;

    static void sharedAPIWithToken(const std::string& token) {}
    static void start() {}
    static void stop() {}
    static void setSendDeviceModel(bool send) {}
    // Dictionary pointers are neither dereferenced nor retained in this class, so null is accepted
    // and ownership stays with the caller.
    static void registerSuperProperties(TvToNSDictionary* properties) {}
    static void registerSuperPropertiesOnce(TvToNSDictionary* properties) {}
    static void registerSuperPropertiesOnce(const std::string& key, const std::string& value) {}
    static void registerSuperPropertiesOnce(const std::string& key, int value) {}
    static void registerSuperPropertiesOnce(const std::string& key, float value) {}
    static void identifyUser(const std::string& userId) {}
    static void track(const std::string& event) {}
    static void track(const std::string& event, TvToNSDictionary* properties) {}
    static void setUserProperties(TvToNSDictionary* properties) {}
    static void setUserProperty(const std::string& key, const std::string& value) {}
    static void setUserProperty(const std::string& key, int value) {}
    static void setUserProperty(const std::string& key, float value) {}
    static void incrementUserProperties(TvToNSDictionary* properties) {}
    static void incrementUserPropertyWithKey(const std::string& key) {}
    static void incrementUserPropertyWithKey(const std::string& key, int by) {}
    static void incrementUserPropertyWithKey(const std::string& key, float by) {}
    static void append(const std::string& key, const std::string& value) {}
    static void append(const std::string& key, int value) {}
    static void append(const std::string& key, float value) {}
    static void deleteUser(const std::string& userId) {}
    static void deleteCurrentUser() {}
    static void flush() {}
    static void flushEvents() {}
    static void flushPeople() {}
};

// Sessions and timed events are not tracked, so endTimedEvent needs no earlier logEvent with the
// same name.
class TvFlurryAgent {
public:
    CORVEL_SCRIPT_CLASS("TvFlurryAgent");
    static void setAppVersion(const std::string& version) {}
    static std::string getFlurryAgentVersion() { return ""; }
    static void setShowErrorInLogEnabled(bool enabled) {}
    static void setDebugLogEnabled(bool enabled) {}
    static void setSessionContinueSeconds(int seconds) {}
    static void setSecureTransportEnabled(bool enabled) {}
    static void startSession(const std::string& apiKey) {}
    static void logEvent(const std::string& event) {}
    static void logEvent(const std::string& event, bool timed) {}
    static void logEvent(const std::string& event, TvToNSDictionary* parameters) {}
    static void logEvent(const std::string& event, TvToNSDictionary* parameters, bool timed) {}
    static void endTimedEvent(const std::string& event, TvToNSDictionary* parameters) {}
    static void setUserID(const std::string& userId) {}
    static void setAge(int age) {}
    static void setGender(const std::string& gender) {}
    static void setSessionReportsOnCloseEnabled(bool enabled) {}
    static void setSessionReportsOnPauseEnabled(bool enabled) {}
    static void setEventLoggingEnabled(bool enabled) {}
};

}  // namespace tavrin
