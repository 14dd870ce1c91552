/*
 * Declares two components for the scene tests: one turns engine callbacks into strings in a list
 * shared by all its instances, the other carries fields of several kinds. The list grows until a
 * test clears it, so a test that looks for events has to clear it first.
 */
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

namespace drovik::test
{

// Writes every callback it receives into a shared list, tagged with its label.
class Recorder : public platform::Behaviour
{
    DROVIK_COMPONENT(Recorder, platform::Behaviour)

    std::string label = "r";
    bool throwInUpdate = false;
    static std::vector<std::string>& Events();

    void Ping() { Events().push_back(label + ".Ping"); }
    // With the label "r", Say("hi") adds "r.Say:hi".
    void Say(std::string aText) { Events().push_back(label + ".Say:" + aText); }

protected:
    void Awake() override { Events().push_back(label + ".Awake"); }
    void OnEnable() override { Events().push_back(label + ".OnEnable"); }
    void Start() override { Events().push_back(label + ".Start"); }
    void FixedUpdate() override { Events().push_back(label + ".FixedUpdate"); }
    void Update() override
    {
        // Recorded before the throw, so the event is in the list even when the update fails.
        Events().push_back(label + ".Update");
        if (throwInUpdate)
            throw std::runtime_error("boom");
    }
    void LateUpdate() override { Events().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Events().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Events().push_back(label + ".OnDestroy"); }
};

// Holds references, to test reading, cloning and dumping them.
class Linker : public platform::Behaviour
{
    DROVIK_COMPONENT(Linker, platform::Behaviour)

    platform::Ref<platform::SceneObject> target;
    // Refers to a component, but scene text gives the path of its object, which must carry a
    // Recorder.
    platform::Ref<Recorder> recorder;
    std::vector<int> numbers;
    platform::Vector3 offset;
    platform::Color tint = platform::Color::white;
    platform::AnimationCurve falloff;
};

} // namespace drovik::test
