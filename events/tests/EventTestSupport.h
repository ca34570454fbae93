#pragma once
// Listeners that write what they hear into a shared log, and names for
// the touch event types.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "events/dispatch/TvEvent.h"

namespace eventtest {

class Recorder : public engine::Ref {
public:
    static Recorder* create(std::string name, std::vector<std::string>* log) {
        auto* r = new Recorder(std::move(name), log);
        r->autorelease();
        return r;
    }
    Recorder(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    // Logs "name" (or "name:TYPE" with typeNames) and then runs onHear.
    void onEvent(tavrin::TvEvent* event);

    std::string name;
    std::vector<std::string>* log;
    bool withType = false;
    std::function<void(tavrin::TvEvent*)> onHear;
};

// "DOWN", "UP", "CLICK_ANYWAY", ... for the touch family; the number otherwise.
std::string touchTypeName(int type);

}  // namespace eventtest
