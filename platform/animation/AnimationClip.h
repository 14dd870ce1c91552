#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// One animated value of one object below the animated root: keys at increasing times, held before the
// first and after the last.
struct AnimationTrack
{
    enum class Property
    {
        Position,
        Rotation,
        Scale,
    };

    std::string path; // child path from the animated object ("Drovik Bip/Drovik Pelvis")
    Property property = Property::Position;
    bool step = false; // hold each key until the next one instead of interpolating
    std::vector<float> times;
    std::vector<Vector3> vectors;      // position and scale keys
    std::vector<Quaternion> rotations; // rotation keys, unit length

    Vector3 SampleVector(float aTime) const;
    Quaternion SampleRotation(float aTime) const;
};

// Position, rotation and scale tracks per child path, as a model's node animations are read.
struct AnimationClip
{
    std::string name;
    float length = 0.0f; // seconds: the last key time over all tracks
    std::vector<AnimationTrack> tracks;
};

} // namespace platform
