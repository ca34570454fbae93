/*
 * Asks the current GL context for its strings on every call; nothing is cached.
 */
#include "engine/renderer/GLInfo.h"

#include "engine/renderer/GL.h"

namespace engine {

namespace {
std::string glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}
}  // namespace

GLDriverInfo getGLDriverInfo() {
    return {glString(GL_VENDOR), glString(GL_RENDERER), glString(GL_VERSION), glString(GL_EXTENSIONS)};
}

bool hasGLExtension(const std::string& name) {
    // Spaces on both sides make whole names match: "GL_OES_a" is not found inside "GL_OES_ab".
    std::string all = " " + glString(GL_EXTENSIONS) + " ";
    return !name.empty() && all.find(" " + name + " ") != std::string::npos;
}

}  // namespace engine
