#pragma once

#include <string>
#include <string_view>

// Links out of the game (branding, credits) go to the platform's URL opener only when they are plain web
// addresses; anything else (other schemes, scripts, local files, spaces, quotes or control characters) is
// refused, so a translation or settings text cannot make the game run or open something else.
class OutsideLink
{
public:
    // "http://" or "https://" (either case), a host, and then only printable characters that need no
    // quoting in a link.
    static bool IsPlainWebAddress(std::string_view anAddress);
    // Logs the refusal, naming aCaller, when the address is not plain; true when it may be opened.
    static bool Allow(std::string_view aCaller, std::string_view anAddress);
    // Allow, then the platform's URL opener.
    static bool Open(std::string_view aCaller, std::string_view anAddress);
    // The address as it may appear in a log line: characters outside printable ASCII as \xNN.
    static std::string Printable(std::string_view anAddress);
};
