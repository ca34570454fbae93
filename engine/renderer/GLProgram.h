#pragma once
// A linked GLES 2.0 program. It keeps its sources so that it can be
// rebuilt after the GL context is lost. Attributes are bound to the fixed
// slots of VertexAttrib; the projection goes to "u_MVPMatrix" and the
// texture sampler is "u_texture" on unit 0.

#include "engine/base/Ref.h"
#include "engine/renderer/GL.h"

#include <string>
#include <unordered_map>

namespace engine {

class GLProgram : public Ref {
public:
    CORVEL_SCRIPT_CLASS("GLProgram", Ref);
    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& defines = std::string());
    ~GLProgram() override;

    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                         const std::string& defines = std::string());
    // Compiles and links again from the kept sources (after a lost context
    // the old name is meaningless and is dropped without glDeleteProgram).
    bool reload(bool contextLost);

    void use();
    GLuint getProgram() const { return m_program; }
    GLint getUniformLocation(const std::string& name);
    // Uploads the projection when it changed since this program last saw it.
    void setProjection(const float* mvp4x4, unsigned version);

    void setUniform1f(const std::string& name, float v);
    void setUniform3f(const std::string& name, float x, float y, float z);
    void setUniform4f(const std::string& name, float x, float y, float z, float w);
    void setUniform1i(const std::string& name, int v);

    const std::string& getLastError() const { return m_error; }

private:
    GLProgram() = default;
    bool build();
    GLuint compile(GLenum type, const std::string& source);

    std::string m_vertexSource, m_fragmentSource, m_defines;
    GLuint m_program = 0;
    GLint m_mvpLocation = -1;
    GLint m_samplerLocation = -1;
    unsigned m_projectionVersion = 0;
    std::unordered_map<std::string, GLint> m_uniforms;
    std::string m_error;
};

}  // namespace engine
