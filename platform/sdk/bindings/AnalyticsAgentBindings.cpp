/*
 * Registers the dictionary and both analytics agents with Lua. registerAnalyticsAgentBindings
 * builds one Registration and passes it to three helpers, each of which opens a ClassBinder and
 * adds its functions under the names scripts use. Most entries are lambdas that only forward their
 * arguments, which also selects the right C++ overload. Repeating a name adds another overload,
 * and the order of those lines matters because later ones are tried first.
 */
#include <string>

#include "engine/script/Binding.h"
#include "platform/sdk/bindings/SdkBindings.h"

namespace tavrin {

namespace {

using Dict = engine::script::Nullable<TvToNSDictionary>;
using S = std::string;

// Pushes the current flag and returns 1, the number of Lua results.
int getMPAgentInited(lua_State* L) {
    lua_pushboolean(L, TvMPAgent::isInited);
    return 1;
}

// Called as a class field (value at 1) or through an object (value at 2).
int setMPAgentInited(lua_State* L) {
    // The value is the last argument in both call forms, so the stack top finds it without telling
    // them apart. Lua truth rules apply: only nil and false clear the flag, so assigning 0 sets it
    // to true.
    TvMPAgent::isInited = lua_toboolean(L, lua_gettop(L)) != 0;
    return 0;
}

void bindDictionary(engine::script::Registration& registration) {
    engine::script::ClassBinder<TvToNSDictionary> b(registration);
    // Scripts get dictionaries from here; setObject accepts entries but stores none, so the object
    // stays empty.
    b.staticFunction("create", [] { return TvToNSDictionary::create(); });
    // Strings first: a number also passes the text check, so the number
    // forms (tried first) take numbers.
    b.method("setObject", [](TvToNSDictionary* self, const S& key, const S& value) { self->setObject(key, value); });
    b.method("setObject", [](TvToNSDictionary* self, const S& key, float value) { self->setObject(key, value); });
    b.method("setObject", [](TvToNSDictionary* self, const S& key, int value) { self->setObject(key, value); });
}

void bindMPAgent(engine::script::Registration& registration) {
    using A = TvMPAgent;
    engine::script::ClassBinder<TvMPAgent> b(registration);
    {
        // tolua_variable works on the class table that is currently open, so the scope must
        // surround it. The braces close the scope before the functions below are added through the
        // binder.
        engine::script::ClassScope scope(b.state(), b.name());
        tolua_variable(b.state(), "isInited", &getMPAgentInited, &setMPAgentInited);
    }
    // The field went in through tolua directly, not through the binder, so its catalog entry is
    // added by hand.
    engine::script::BindingCatalog::instance().add(engine::script::BoundEntry::kField, b.name(), "isInited",
                                                   "boolean isInited");
    b.staticFunction("sharedAPIWithToken", [](const S& token) { A::sharedAPIWithToken(token); });
    b.staticFunction("start", [] { A::start(); });
    b.staticFunction("stop", [] { A::stop(); });
    b.staticFunction("setSendDeviceModel", [](bool send) { A::setSendDeviceModel(send); });
    b.staticFunction("registerSuperProperties", [](Dict d) { A::registerSuperProperties(d); });
    b.staticFunction("registerSuperPropertiesOnce", [](Dict d) { A::registerSuperPropertiesOnce(d); });
    // Same order as setObject: text before the numbers. If the text form came last it would be
    // tried first and take a number such as 5 as the string "5".
    b.staticFunction("registerSuperPropertiesOnce",
                     [](const S& k, const S& v) { A::registerSuperPropertiesOnce(k, v); });
    b.staticFunction("registerSuperPropertiesOnce", [](const S& k, float v) { A::registerSuperPropertiesOnce(k, v); });
    b.staticFunction("registerSuperPropertiesOnce", [](const S& k, int v) { A::registerSuperPropertiesOnce(k, v); });
    b.staticFunction("identifyUser", [](const S& id) { A::identifyUser(id); });
    b.staticFunction("track", [](const S& event) { A::track(event); });
    b.staticFunction("track", [](const S& event, Dict d) { A::track(event, d); });
    b.staticFunction("setUserProperties", [](Dict d) { A::setUserProperties(d); });
    // Keep text, float, int in this order here too, for the same reason.
    b.staticFunction("setUserProperty", [](const S& k, const S& v) { A::setUserProperty(k, v); });
    b.staticFunction("setUserProperty", [](const S& k, float v) { A::setUserProperty(k, v); });
    b.staticFunction("setUserProperty", [](const S& k, int v) { A::setUserProperty(k, v); });
    b.staticFunction("incrementUserProperties", [](Dict d) { A::incrementUserProperties(d); });
    // The form without an amount takes the key alone, so the argument count separates it from the
    // two below.
    b.staticFunction("incrementUserPropertyWithKey", [](const S& k) { A::incrementUserPropertyWithKey(k); });
    b.staticFunction("incrementUserPropertyWithKey", [](const S& k, float by) { A::incrementUserPropertyWithKey(k, by); });
    b.staticFunction("incrementUserPropertyWithKey", [](const S& k, int by) { A::incrementUserPropertyWithKey(k, by); });
    // A third group of text and number overloads that depends on the same order.
    b.staticFunction("append", [](const S& k, const S& v) { A::append(k, v); });
    b.staticFunction("append", [](const S& k, float v) { A::append(k, v); });
    b.staticFunction("append", [](const S& k, int v) { A::append(k, v); });
    b.staticFunction("deleteUser", [](const S& id) { A::deleteUser(id); });
    b.staticFunction("deleteCurrentUser", [] { A::deleteCurrentUser(); });
    b.staticFunction("flush", [] { A::flush(); });
    b.staticFunction("flushEvents", [] { A::flushEvents(); });
    b.staticFunction("flushPeople", [] { A::flushPeople(); });
}

// Binds functions only; this agent has no script-visible field, so no tolua scope is needed.
void bindFlurryAgent(engine::script::Registration& registration) {
    using F = TvFlurryAgent;
    engine::script::ClassBinder<TvFlurryAgent> b(registration);
    b.staticFunction("setAppVersion", [](const S& v) { F::setAppVersion(v); });
    b.staticFunction("getFlurryAgentVersion", [] { return F::getFlurryAgentVersion(); });
    b.staticFunction("setShowErrorInLogEnabled", [](bool on) { F::setShowErrorInLogEnabled(on); });
    b.staticFunction("setDebugLogEnabled", [](bool on) { F::setDebugLogEnabled(on); });
    b.staticFunction("setSessionContinueSeconds", [](int s) { F::setSessionContinueSeconds(s); });
    b.staticFunction("setSecureTransportEnabled", [](bool on) { F::setSecureTransportEnabled(on); });
    b.staticFunction("startSession", [](const S& key) { F::startSession(key); });
    b.staticFunction("logEvent", [](const S& e) { F::logEvent(e); });
    // The second argument of logEvent may be a flag or a dictionary, so the two-argument forms
    // differ by type alone; the dictionary form is registered later and is tried first.
    b.staticFunction("logEvent", [](const S& e, bool timed) { F::logEvent(e, timed); });
    b.staticFunction("logEvent", [](const S& e, Dict d) { F::logEvent(e, d); });
    b.staticFunction("logEvent", [](const S& e, Dict d, bool timed) { F::logEvent(e, d, timed); });
    b.staticFunction("endTimedEvent", [](const S& e, Dict d) { F::endTimedEvent(e, d); });
    b.staticFunction("setUserID", [](const S& id) { F::setUserID(id); });
    b.staticFunction("setAge", [](int age) { F::setAge(age); });
    b.staticFunction("setGender", [](const S& g) { F::setGender(g); });
    b.staticFunction("setSessionReportsOnCloseEnabled", [](bool on) { F::setSessionReportsOnCloseEnabled(on); });
    b.staticFunction("setSessionReportsOnPauseEnabled", [](bool on) { F::setSessionReportsOnPauseEnabled(on); });
    b.staticFunction("setEventLoggingEnabled", [](bool on) { F::setEventLoggingEnabled(on); });
}

}  // namespace

// The dictionary class is registered ahead of the agents whose functions take it as an argument.
// The Registration is local, so it ends when this function returns.
void registerAnalyticsAgentBindings(lua_State* L) {
    engine::script::Registration registration(L);
    bindDictionary(registration);
    bindMPAgent(registration);
    bindFlurryAgent(registration);
}

}  // namespace tavrin
