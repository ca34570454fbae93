#pragma once
// Dictionary handed to iOS SDK calls; holds nothing on this platform.

#include <string>

#include "engine/base/Ref.h"

namespace tavrin {

class TvToNSDictionary : public engine::Ref {
public:
    static TvToNSDictionary* create();  // autoreleased
    CORVEL_SCRIPT_OBJECT("TvToNSDictionary", engine::Ref);

    void setObject(const std::string& key, const std::string& value) {}
    void setObject(const std::string& key, int value) {}
    void setObject(const std::string& key, float value) {}

private:
    TvToNSDictionary() = default;
};

}  // namespace tavrin
