#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen
{

// One sound of a recipe, made distinct by its name (the name seeds every choice), as mono samples
// at aRate. A later draw (aDraw > 0) makes another sound of the same recipe for the same name, for
// when the first one passes for a sound already made. Empty when the recipe is unknown.
std::vector<int16_t> MakeSound(const std::string& aRecipe, const std::string& aName, int aRate,
                               int aDraw = 0);
// Recipes whose sounds are meant to repeat without a seam.
bool IsLoopRecipe(const std::string& aRecipe);

} // namespace soundgen
