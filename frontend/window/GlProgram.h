#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace platform
{
struct Color;
struct Matrix4x4;
struct Vector2;
struct Vector3;
struct Vector4;
} // namespace platform

namespace frontend
{

// A linked vertex + fragment shader pair with its uniforms looked up by name once.
class GlProgram
{
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's or linker's log in anError.
    bool Build(std::string_view aVertexSource, std::string_view aFragmentSource, std::string& anError);
    void Use() const;
    unsigned Id() const { return pProgram; }

    // Uniforms the shader does not have (optimised out) are ignored.
    void Set(const char* aName, int aValue);
    void Set(const char* aName, float aValue);
    void Set(const char* aName, const platform::Vector2& aValue);
    void Set(const char* aName, const platform::Vector3& aValue);
    void Set(const char* aName, const platform::Vector4& aValue);
    void Set(const char* aName, const platform::Color& aValue);
    void Set(const char* aName, const platform::Matrix4x4& aValue);
    // The upper-left 3x3 of aValue.
    void SetMatrix3(const char* aName, const platform::Matrix4x4& aValue);
    // -1 for a uniform the shader does not have; looked up once.
    int Location(const char* aName);

private:
    unsigned pProgram = 0;
    std::unordered_map<std::string, int> pLocations;
};

} // namespace frontend
