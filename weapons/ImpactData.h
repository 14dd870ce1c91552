/*
 * Holds an effect template's name and its sound's, both initially "None".
 */
#pragma once

#include "platform/core/TypeInfo.h"

#include <string>

// An "Impacts" entry.
class ImpactData
{
    DROVIK_RECORD(ImpactData)

    std::string templateName = "None";
    std::string sound = "None";
};
