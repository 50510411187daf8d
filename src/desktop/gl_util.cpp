/*
 * Builds a GL program from a vertex and a fragment source: Compile makes each stage, then
 * LinkProgram joins them. A failure at any step puts the driver's log in `error`, deletes what was
 * made so far and returns 0.
 */
#include "desktop/gl_util.h"

#include "desktop/gl.h"

namespace gobble::desktop {
namespace {

#ifdef __EMSCRIPTEN__
// The shaders are written in GLSL 3.30 core; the browser takes GLSL ES 3.00, which differs
// in its first line and in wanting default precisions.
std::string ForGlslEs(const char* source) {
    std::string s = source;
    const std::string desktop = "#version 330 core";
    // The rewrite happens only when the source begins with exactly this text; even a blank line
    // before it leaves the source unchanged.
    if (s.compare(0, desktop.size(), desktop) == 0)
        s.replace(0, desktop.size(),
                  "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                  "precision highp sampler2DShadow;");
    return s;
}
#endif

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
#ifdef __EMSCRIPTEN__
    // `source` is pointed into this string, so it has to live until glShaderSource has copied the
    // text.
    const std::string es = ForGlslEs(source);
    source = es.c_str();
#endif
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // While attached, the shaders are only marked for deletion; GL frees them along with the
    // program, so the returned name is all the caller has to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace gobble::desktop
