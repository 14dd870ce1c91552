#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz_depth
{

// Whether JSON text opens more than aLimit brackets inside each other (strings skipped). Refusing such
// documents is the reader's job, under its own depth limit; the fuzzers pass over them so that the
// search is spent on what the readers do with documents of a depth they accept.
inline bool NestedDeeperThan(const uint8_t* aData, size_t aSize, int aLimit = 64)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < aSize; ++i)
    {
        const char c = static_cast<char>(aData[i]);
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > aLimit)
                return true;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return false;
}

} // namespace fuzz_depth
