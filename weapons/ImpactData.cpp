/*
 * Registers both strings by name, which lets ImpactManager fill them from a settings entry.
 */
#include "weapons/ImpactData.h"

DROVIK_REGISTER_RECORD(ImpactData, void,
                       [](auto& t)
                       {
                           t.Field("templateName", &ImpactData::templateName);
                           t.Field("sound", &ImpactData::sound);
                       });
