#pragma once

#include <stdexcept>
#include <string>

namespace platform
{

// Raised by engine services; the engine's callback boundary logs the text and carries on.
class EngineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A content file (scene, template, project settings) that cannot be read. The text names the file and
// the object path inside it.
class ContentError : public EngineError
{
public:
    using EngineError::EngineError;
};

} // namespace platform
