#pragma once

namespace platform
{

// Lets the scene and template readers of the core find their files through the resource lookup,
// with its folder and path-safety rules.
void InstallContentLookup();

} // namespace platform
