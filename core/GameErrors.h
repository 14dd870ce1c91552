#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// Errors the game raises itself. They carry the game's exact texts; the engine's callback boundary logs
// them with the class whose callback was running, and the operation that raised one simply ends.
class GameError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A settings value read through the wrong accessor, a missing key, a binding that cannot be made.
class SettingsError : public GameError
{
public:
    using GameError::GameError;
};

// The settings text itself is malformed. aPosition is the reader's cursor (a byte offset) when it gave
// up, so tools can point at the line and column.
class SettingsSyntaxError : public SettingsError
{
public:
    SettingsSyntaxError(const std::string& aMessage, std::size_t aPosition)
        : SettingsError(aMessage), position(aPosition)
    {
    }

    std::size_t position;
};
