/*
 * Decides whether a text is a plain web address and passes it to the platform's opener only then.
 * Open relies on Allow, which relies on IsPlainWebAddress and logs a refusal with the address made
 * printable. No state is kept between calls.
 */
#include "services/OutsideLink.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <cctype>
#include <cstdio>
#include <fmt/format.h>

namespace
{
bool StartsWithNoCase(std::string_view aText, std::string_view aPrefix)
{
    if (aText.size() < aPrefix.size())
        return false;
    for (std::size_t i = 0; i < aPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(aText[i])) != aPrefix[i])
            return false;
    return true;
}

bool LinkCharacter(unsigned char c)
{
    // Leaves out control characters, the space, DEL and bytes from 0x80 up, so a non-ASCII letter
    // has to be percent-encoded to pass.
    if (c <= 0x20 || c >= 0x7f)
        return false;
    switch (c)
    {
    case '"':
    case '\'':
    case '<':
    case '>':
    case '\\':
    case '`':
    case '{':
    case '}':
    case '|':
    case '^':
        return false;
    default:
        return true;
    }
}
} // namespace

bool OutsideLink::IsPlainWebAddress(std::string_view anAddress)
{
    std::size_t start = 0;
    if (StartsWithNoCase(anAddress, "https://"))
        start = 8;
    else if (StartsWithNoCase(anAddress, "http://"))
        start = 7;
    else
        return false;
    for (unsigned char c : anAddress)
        if (!LinkCharacter(c))
            return false;
    // A host must follow: not empty, and not a user part ("http://@evil") or a path.
    const std::string_view rest = anAddress.substr(start);
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    if (authority.empty() || authority.front() == '@' || authority.front() == ':')
        return false;
    return true;
}

std::string OutsideLink::Printable(std::string_view anAddress)
{
    std::string text;
    text.reserve(anAddress.size());
    for (unsigned char c : anAddress)
    {
        if (c >= 0x20 && c < 0x7f)
            text += static_cast<char>(c);
        else
        {
            // An escape takes four characters and the terminator, so eight are enough; a tab
            // becomes \x09.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

bool OutsideLink::Allow(std::string_view aCaller, std::string_view anAddress)
{
    if (IsPlainWebAddress(anAddress))
        return true;
    // Printable keeps a line break in the address from starting a new log line.
    platform::Log::Warning(
        fmt::format("[{}] Refused to open a link that is not a plain http or https address: {}", aCaller,
                    Printable(anAddress)));
    return false;
}

bool OutsideLink::Open(std::string_view aCaller, std::string_view anAddress)
{
    if (!Allow(aCaller, anAddress))
        return false;
    platform::Application::OpenURL(anAddress);
    return true;
}
