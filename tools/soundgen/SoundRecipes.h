#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen
{

// One sound of a recipe, made distinct by its name (the name seeds every choice), as mono samples
// at aRate. Empty when the recipe is unknown.
std::vector<int16_t> MakeSound(const std::string& aRecipe, const std::string& aName, int aRate);
// Recipes whose sounds are meant to repeat without a seam.
bool IsLoopRecipe(const std::string& aRecipe);

} // namespace soundgen
