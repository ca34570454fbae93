#pragma once
// The driver's identification strings of the current GL context.

#include <string>

namespace engine {

struct GLDriverInfo {
    std::string vendor, renderer, version, extensions;
};

GLDriverInfo getGLDriverInfo();
bool hasGLExtension(const std::string& name);

}  // namespace engine
