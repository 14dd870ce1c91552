#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

enum class AnimatorParameterType
{
    Bool,
    Float,
};

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;
};

// A named call at a time into a state: sent by method name, with its text argument, to the
// animated object's behaviours.
struct AnimationEvent
{
    float time = 0.0f;
    std::string function;
    std::string argument;
};

// One clip of a blended state, placed on the plane of the state's two float parameters.
struct BlendMotion
{
    std::string clip;
    float x = 0.0f;
    float y = 0.0f;
};

struct AnimatorState
{
    std::string name;
    float length = 1.0f; // seconds
    bool loop = false;
    // Entered from any other state when this bool parameter turns true; a looping state entered this
    // way is left when it turns false again.
    std::string enterOn;
    // Where a non-looping state goes when it ends (the layer's default state when empty).
    std::string next;
    // Local movement per second applied to the object while root motion is on.
    float rootSpeed = 0.0f;
    std::vector<AnimationEvent> events;
    // The model clip it plays, stretched to the state's length (the state's own name when empty). A
    // state with blend motions plays those instead, weighted by how near the point (blendX, blendY) of
    // its float parameters lies to each motion's place.
    std::string clip;
    std::string blendX;
    std::string blendY;
    std::vector<BlendMotion> blend;
    float fade = 0.15f; // seconds of cross-fade from the state before
};

struct AnimatorLayer
{
    std::string name;
    float weight = 1.0f;
    std::string defaultState;
    std::vector<AnimatorState> states;

    const AnimatorState* FindState(std::string_view aName) const;
};

// The data of an animation controller: content/Animations/<name>.json.
//   {"parameters": [{"name": "Jump", "type": "bool"}, {"name": "Horizontal", "type": "float"}],
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//                "states": [{"name": "Idle", "length": 1, "loop": true,
//                            "events": [{"time": 0.5, "function": "PlaySFX", "argument": "Step_3"}]}]}]}
// A state may add "clip": "Idle" (the model clip it plays), "fade": 0.2 (cross-fade seconds), and
//   "blend": {"x": "Horizontal", "y": "Vertical",
//             "motions": [{"clip": "Idle", "position": [0, 0]}, {"clip": "Run", "position": [0, 1]}]}
struct AnimatorController
{
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    const AnimatorParameter* FindParameter(std::string_view aName) const;

    // Throws ContentError naming the file and the place of the error.
    static std::shared_ptr<const AnimatorController> Parse(const std::string& aText,
                                                           const std::string& aName);
    // By resource name, parsed once; nullptr (and an error logged) when missing or unreadable.
    static std::shared_ptr<const AnimatorController> Load(std::string_view aName);
    static void ClearCache();
};

} // namespace platform
