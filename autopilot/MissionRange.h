#pragma once

#include <optional>
#include <string>
#include <string_view>

// The missions one autopilot run plays, first to last, both included.
struct MissionRange
{
    int first = 1;
    int last = 1;

    int Count() const { return last - first + 1; }
    bool Contains(int aMission) const { return aMission >= first && aMission <= last; }

    // "A-B" or a single "A", missions 1 to aMissionCount; none with the reason in anError otherwise.
    static std::optional<MissionRange> Parse(std::string_view aText, int aMissionCount, std::string* anError);
};
