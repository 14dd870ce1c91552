#include "platform/core/JsonRead.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform
{

int DeepNestingLine(std::string_view aText, int aMaxDepth)
{
    // Every document the game reads passes through here first, so strings are skipped a quote at a
    // time, and the lines are counted only for a document that is refused.
    const char* const begin = aText.data();
    const char* const end = begin + aText.size();
    int depth = 0;
    for (const char* p = begin; p < end; ++p)
    {
        const char c = *p;
        if (c == '"')
        {
            // To the closing quote: one after an even run of backslashes (an escaped quote does not
            // end the string).
            const char* from = p + 1;
            for (;;)
            {
                const auto* quote =
                    static_cast<const char*>(std::memchr(from, '"', static_cast<size_t>(end - from)));
                if (quote == nullptr)
                    return 0;
                const char* run = quote;
                while (run > p + 1 && run[-1] == '\\')
                    --run;
                if ((quote - run) % 2 == 0)
                {
                    p = quote;
                    break;
                }
                from = quote + 1;
            }
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > aMaxDepth)
                return 1 + static_cast<int>(std::count(begin, p, '\n'));
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return 0;
}

std::optional<nlohmann::json> TryParseJson(std::string_view aText, std::string_view aFileName,
                                           std::string& anError)
{
    if (const int line = DeepNestingLine(aText); line > 0)
    {
        anError = fmt::format("{}:{}: nested deeper than {} levels", aFileName, line, limits::kMaxJsonDepth);
        return std::nullopt;
    }
    try
    {
        return nlohmann::json::parse(aText);
    }
    catch (const nlohmann::json::exception& e) // syntax, or a number too large for any type
    {
        anError = fmt::format("{}: {}", aFileName, e.what());
        return std::nullopt;
    }
}

nlohmann::json ParseJson(std::string_view aText, std::string_view aFileName)
{
    std::string error;
    std::optional<nlohmann::json> document = TryParseJson(aText, aFileName, error);
    if (!document)
        throw ContentError(error);
    return std::move(*document);
}

} // namespace platform
