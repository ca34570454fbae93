#pragma once
// The resolved path of an animation file, shared (counted) by every symbol
// that file defines.

#include <string>

#include "engine/base/Ref.h"

namespace tavrin {

class TvResFileNameStr : public engine::Ref {
public:
    static TvResFileNameStr* create(const std::string& path);  // autoreleased
    explicit TvResFileNameStr(std::string path) : m_path(std::move(path)) {}

    const std::string& getString() const { return m_path; }
    const char* getCString() const { return m_path.c_str(); }

    CORVEL_SCRIPT_OBJECT("TvResFileNameStr", engine::Ref);

private:
    std::string m_path;
};

}  // namespace tavrin
