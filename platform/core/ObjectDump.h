#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform
{

class SceneObject;

// The state of objects as JSON, for --dump and tests: one entry per object with its name path, own and
// effective active flags, layer, tag, world position, world rotation as Euler angles, world scale
// (the product of the scales up the hierarchy), and each
// component's type, enabled flag and table fields.
nlohmann::ordered_json DumpObject(const SceneObject& anObject);
nlohmann::ordered_json DumpWorld();

} // namespace platform
