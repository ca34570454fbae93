#pragma once
// Programs by key. The built-in programs are registered on first use of
// the cache; other modules add theirs with addProgram.

#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgram.h"

#include <map>
#include <string>

namespace engine {

// Keys of the built-in programs.
extern const char* const kShaderPositionTextureColor;     // texture × vertex colour
extern const char* const kShaderPositionColor;            // vertex colour only
extern const char* const kShaderPositionTextureA8Color;   // alpha from the texture, colour from the vertex
extern const char* const kShaderPositionTextureColorETC;  // two-half texture: alpha = red of the lower half

class ShaderCache {
public:
    static ShaderCache& instance();

    GLProgram* getProgram(const std::string& key);
    void addProgram(GLProgram* program, const std::string& key);
    // Rebuilds every program from its sources (lost context: the old GL
    // names are gone and are not deleted).
    void reloadDefaultShaders(bool contextLost = true);
    void loadDefaultShaders();
    void purge();

    // The sources of the built-in programs, for modules that derive
    // variants from them.
    static const char* positionTextureColorVertexSource();
    static const char* positionTextureColorFragmentSource();

private:
    std::map<std::string, RefPtr<GLProgram>> m_programs;
    bool m_defaultsLoaded = false;
};

}  // namespace engine
