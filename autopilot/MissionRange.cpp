/*
 * Turns the text of the --missions option into a checked range of mission numbers. Parse splits
 * the text at the first dash, has ReadNumber convert each half, then tests bounds and order, so a
 * returned range keeps 1 <= first <= last <= aMissionCount.
 */
#include "autopilot/MissionRange.h"

#include <charconv>
#include <fmt/format.h>

namespace
{
// A whole number of decimal digits only (no sign, no spaces).
std::optional<int> ReadNumber(std::string_view aText)
{
    // Six digits at most keep the value under a million, so it cannot overflow an int.
    if (aText.empty() || aText.size() > 6)
        return std::nullopt;
    int value = 0;
    const char* end = aText.data() + aText.size();
    auto [at, error] = std::from_chars(aText.data(), end, value);
    // from_chars reports success for "3x" too; only at falling short of end shows the leftover.
    if (error != std::errc() || at != end || aText[0] == '-' || aText[0] == '+')
        return std::nullopt;
    return value;
}
} // namespace

std::optional<MissionRange> MissionRange::Parse(std::string_view aText, int aMissionCount,
                                                std::string* anError)
{
    auto fail = [&](std::string aReason) -> std::optional<MissionRange>
    {
        if (anError != nullptr)
            *anError = std::move(aReason);
        return std::nullopt;
    };
    const size_t dash = aText.find('-');
    const std::string_view firstText = aText.substr(0, dash);
    // Without a dash both halves are the same text, so "4" gives 4 to 4.
    const std::string_view lastText = dash == std::string_view::npos ? firstText : aText.substr(dash + 1);
    const std::optional<int> first = ReadNumber(firstText);
    const std::optional<int> last = ReadNumber(lastText);
    if (!first || !last)
        return fail(fmt::format("--missions takes A-B or A (mission numbers), not \"{}\"", aText));
    if (*first < 1 || *last > aMissionCount || *first > aMissionCount || *last < 1)
        return fail(fmt::format("--missions {}: missions are numbered 1 to {}", aText, aMissionCount));
    if (*first > *last)
        return fail(fmt::format("--missions {}: the first mission comes after the last", aText));
    return MissionRange{*first, *last};
}
