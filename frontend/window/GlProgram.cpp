/*
 * Compiles a vertex and a fragment shader, links them into one OpenGL program and sets its
 * uniforms by name. Build has to succeed first; Use then makes the program current and the Set
 * overloads write to it. They find their uniforms through Location, which remembers each answer
 * until Build replaces the program.
 */
#include "frontend/window/GlProgram.h"

#include "frontend/window/GlApi.h"
#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

#include <vector>

namespace frontend
{

namespace
{
// Returns the new shader's id, or 0 with the log in anError once the failed shader is deleted.
GLuint Compile(GLenum aStage, std::string_view aSource, std::string& anError)
{
    const GLuint shader = glCreateShader(aStage);
    const GLchar* text = aSource.data();
    // A string_view need not end in a zero, so its length goes along with it.
    const GLint length = static_cast<GLint>(aSource.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // At least one zeroed character, so a missing log still reads as an empty string below.
    std::vector<char> log(static_cast<size_t>(logLength > 0 ? logLength : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    anError = std::string(aStage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
}
} // namespace

GlProgram::~GlProgram()
{
    if (pProgram != 0)
        glDeleteProgram(pProgram);
}

bool GlProgram::Build(std::string_view aVertexSource, std::string_view aFragmentSource, std::string& anError)
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, aVertexSource, anError);
    if (vertex == 0)
        return false;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, aFragmentSource, anError);
    if (fragment == 0)
    {
        glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Still attached to the program, so they are just marked here; OpenGL frees them when the
    // program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        GLint logLength = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        std::vector<char> log(static_cast<size_t>(logLength > 0 ? logLength : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        anError = std::string("link: ") + log.data();
        glDeleteProgram(program);
        return false;
    }
    // Reached after a good link, so a failed Build leaves the earlier program and its locations
    // usable.
    if (pProgram != 0)
        glDeleteProgram(pProgram);
    pProgram = program;
    // Locations belong to one linked program; in the new one the old numbers could mean other
    // uniforms.
    pLocations.clear();
    return true;
}

void GlProgram::Use() const
{
    glUseProgram(pProgram);
}

int GlProgram::Location(const char* aName)
{
    auto found = pLocations.find(aName);
    if (found != pLocations.end())
        return found->second;
    const int location = glGetUniformLocation(pProgram, aName);
    // A -1 is kept too, so a missing name is not asked for again; glUniform calls ignore that
    // location.
    pLocations.emplace(aName, location);
    return location;
}

// Like the other overloads, this writes to whichever program is in use, so Use must come first.
// Samplers take their texture unit through this one.
void GlProgram::Set(const char* aName, int aValue)
{
    glUniform1i(Location(aName), aValue);
}

void GlProgram::Set(const char* aName, float aValue)
{
    glUniform1f(Location(aName), aValue);
}

void GlProgram::Set(const char* aName, const platform::Vector2& aValue)
{
    glUniform2f(Location(aName), aValue.x, aValue.y);
}

void GlProgram::Set(const char* aName, const platform::Vector3& aValue)
{
    glUniform3f(Location(aName), aValue.x, aValue.y, aValue.z);
}

void GlProgram::Set(const char* aName, const platform::Vector4& aValue)
{
    glUniform4f(Location(aName), aValue.x, aValue.y, aValue.z, aValue.w);
}

void GlProgram::Set(const char* aName, const platform::Color& aValue)
{
    glUniform4f(Location(aName), aValue.r, aValue.g, aValue.b, aValue.a);
}

void GlProgram::Set(const char* aName, const platform::Matrix4x4& aValue)
{
    // Column-major already, as OpenGL wants it.
    glUniformMatrix4fv(Location(aName), 1, GL_FALSE, aValue.m);
}

void GlProgram::SetMatrix3(const char* aName, const platform::Matrix4x4& aValue)
{
    // Columns are four floats apart: elements 0-2, 4-6 and 8-10 are taken, which leaves out the
    // bottom row and the translation in 12-14.
    const float m3[9] = {aValue.m[0], aValue.m[1], aValue.m[2], aValue.m[4], aValue.m[5],
                         aValue.m[6], aValue.m[8], aValue.m[9], aValue.m[10]};
    glUniformMatrix3fv(Location(aName), 1, GL_FALSE, m3);
}

} // namespace frontend
