#pragma once

#include "platform/core/Limits.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// The line (from 1) where a JSON text first opens more than aMaxDepth arrays and objects inside each
// other, or 0 when it stays within. One pass over the bytes with strings skipped: safe on any text.
int DeepNestingLine(std::string_view aText, int aMaxDepth = limits::kMaxJsonDepth);

// Every JSON document the game reads goes through here. Nesting past limits::kMaxJsonDepth is refused
// before the parser builds anything: deep trees overflow the stack when they are copied, compared or
// printed. Throws ContentError, "FILE:LINE: nested deeper than N levels" or "FILE: <the parser's text>".
nlohmann::json ParseJson(std::string_view aText, std::string_view aFileName);
// The same without exceptions: nullopt, with that text in anError.
std::optional<nlohmann::json> TryParseJson(std::string_view aText, std::string_view aFileName,
                                           std::string& anError);

} // namespace platform
