/*
 * Exposes two small native classes and a free function to Lua, so that tests can exercise the
 * binding layer without real engine objects. One chain of binder calls lists what Probe offers:
 * constructors, overloads, optional and by-reference parameters, a field and class variables. Most
 * bound functions just return a text or number that shows which overload ran or how an argument
 * arrived. The class variables read and write the statics defined here, so a value a script
 * changes stays changed for later tests unless it is put back.
 */
#include "ScriptTestSupport.h"

namespace scripttest {

int Probe::s_alive = 0;
// The statics cover one type each for the class variable bindings, with s_version as the constant
// one. 0.5 and 0.25 are exact in binary, so they pass between float, double and Lua numbers
// unchanged.
std::string Probe::s_prefix = "asset/";
int Probe::s_limit = 3;
float Probe::s_scale = 0.5f;
double Probe::s_ratio = 0.25;
bool Probe::s_enabled = false;
const int Probe::s_version = 2;

void registerProbeBindings(lua_State* L) {
    using namespace engine;
    using namespace engine::script;
    Registration reg(L);
    // Binding a name more than once adds overloads, and their order here is part of what is
    // tested, so do not sort them. create() without an argument makes a Probe with the value 7.
    ClassBinder<Probe>(reg)
        .constructor<>()
        .constructor<int>()
        .destructor()
        .staticFunction("create", [](std::optional<int> v) { return Probe::create(v.value_or(7)); })
        .method("getValue", &Probe::getValue)
        .method("setValue", &Probe::setValue)
        .method("adopt", [](Probe* self, Probe* other) { self->adopt(other); })
        .method("adoptOrClear", [](Probe* self, Nullable<Probe> other) { self->adopt(other); })
        // Overloads, declared in this order: number first, then string.
        .method("kind", [](Probe*, int) { return std::string("number"); })
        .method("kind", [](Probe*, const std::string&) { return std::string("string"); })
        .method("kind", [](Probe*, const Point&) { return std::string("point"); })
        .method("kind", [](Probe*, float, float) { return std::string("two numbers"); })
        // A string overload declared last wins over a number one.
        .method("pick", [](Probe*, const std::string&) { return std::string("string"); })
        .method("pick", [](Probe*, bool) { return std::string("boolean"); })
        .method("pick", [](Probe*, double) { return std::string("number"); })
        .method("scaled", [](Probe* self, int factor, std::optional<int> offset) {
            // The default of 100 tells a left-out offset from an explicit 0: a value of 7 with
            // factor 2 gives 114 without an offset and 14 with 0.
            return self->getValue() * factor + offset.value_or(100);
        })
        .method("divide", [](Probe*, int a, int b, int& quotient, int& remainder) {
            // Returns before the outputs are written, so both keep the values they came in with.
            if (b == 0) return false;
            quotient = a / b;
            // C++ division rounds toward zero: -7 and 2 give -3 and -1, where Lua's own % would
            // give 1.
            remainder = a % b;
            return true;
        })
        .method("appendTo", [](Probe*, std::string& text, const std::string& suffix) { text += suffix; })
        // A table goes to the first of these whose check it passes (the
        // Array one is tried first).
        .method("container", [](Probe*, Dictionary* d) { return "dictionary of " + std::to_string(d->count()); })
        .method("container", [](Probe*, Array* a) { return "array of " + std::to_string(a->count()); })
        .method("child", [](Probe* self) { return self->m_child; })
        .method("position", [](Probe* self) { return Point(float(self->getValue()), 2.0f); })
        .constant("LIMIT", 10)
        .field<int, &Probe::m_value>("value")
        .classVariable<&Probe::s_prefix>("prefix")
        .classVariable<&Probe::s_limit>("limit")
        .classVariable<&Probe::s_scale>("scale")
        .classVariable<&Probe::s_ratio>("ratio")
        .classVariable<&Probe::s_enabled>("enabled")
        .classVariable<&Probe::s_limit>("fixedLimit", true)
        .classVariable<&Probe::s_version>("version");
    // extra() is bound on SubProbe alone, so a script that can call it holds a value typed by its
    // real class.
    ClassBinder<SubProbe>(reg)
        .staticFunction("create", []() { return SubProbe::create(); })
        .method("extra", &SubProbe::extra);
    reg.function("probeSum", [](int a, int b) { return a + b; });
}

}  // namespace scripttest
