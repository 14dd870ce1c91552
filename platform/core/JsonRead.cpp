#include "platform/core/JsonRead.h"

#include "platform/core/Errors.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform
{

int DeepNestingLine(std::string_view aText, int aMaxDepth)
{
    int line = 1;
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < aText.size(); ++i)
    {
        const char c = aText[i];
        if (c == '\n')
            ++line;
        if (inString)
        {
            if (c == '\\')
            {
                // An escaped quote does not end the string.
                if (i + 1 < aText.size() && aText[i + 1] == '\n')
                    ++line;
                ++i;
            }
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > aMaxDepth)
                return line;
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
