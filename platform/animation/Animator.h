#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// A parameter value an animator starts with, for scene files that pose a model without a character
// driving it (showcases, test scenes).
struct AnimatorParameterValue
{
    DROVIK_RECORD(AnimatorParameterValue)

    std::string name;
    float value = 0.0f;
};

struct AnimatorStateInfo
{
    std::string name;
    float time = 0.0f; // seconds into the state
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;
};

class Model;
class Transform;
struct AnimationClip;

// Plays an animation controller on its object: parameters, one current state per layer, layer weights,
// events sent by method name, and root motion. Advanced once per frame after the timed routines, in
// scaled time. Each step also samples the clips of the current states onto the hierarchy below the object: a
// layer's state plays its clip (or blends several by two float parameters), cross-fading from the state
// before for the new state's fade time; a layer above the first overrides, by its weight, the values its
// clips animate. Clips come from the model named by `model`; their tracks name objects by path below this
// one.
class Animator final : public Component
{
    DROVIK_COMPONENT(Animator, Component)

    std::string controller; // resource name under content/Animations/
    std::string model;      // the model whose clips the states play ("Models/Drovik.gltf"); none: no poses
    bool applyRootMotion = false;
    float speed = 1.0f;
    std::vector<AnimatorParameterValue> startValues; // set over the controller's defaults

    void SetController(std::shared_ptr<const AnimatorController> aController);
    const AnimatorController* GetController() const { return pController.get(); }

    // Unknown names log one warning each and change nothing.
    void SetBool(const std::string& aName, bool aValue);
    bool GetBool(const std::string& aName) const;
    void SetFloat(const std::string& aName, float aValue);
    float GetFloat(const std::string& aName) const;
    bool HasParameter(const std::string& aName) const;

    // Starts a state from a normalised time. A layer of -1 means the first layer that has the state.
    void Play(const std::string& aState, int aLayer = -1, float aNormalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentStateInfo(int aLayer) const;
    int LayerCount() const { return static_cast<int>(pLayers.size()); }
    float GetLayerWeight(int aLayer) const;
    void SetLayerWeight(int aLayer, float aWeight);

    // One step of aDeltaTime scaled seconds; the animation system calls it each frame.
    void Advance(float aDeltaTime);
    // Writes the current pose onto the hierarchy (Advance does it after each step).
    void Sample();
    // Uses these clips instead of the model's (tests and tools).
    void SetClips(std::vector<std::shared_ptr<const AnimationClip>> aClips);
    const AnimationClip* FindClip(std::string_view aName) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct LayerState
    {
        const AnimatorState* state = nullptr;
        float time = 0.0f;
        float weight = 1.0f;
        // The state faded out of, with its own clock, while fadeTime < fadeLength.
        const AnimatorState* previous = nullptr;
        float previousTime = 0.0f;
        float fadeTime = 0.0f;
        float fadeLength = 0.0f;
    };
    // One animated object and what this frame's layers give it.
    struct Slot
    {
        std::string path;
        Ref<Transform> target;
        bool resolved = false;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
        float scaleWeight = 0.0f;
    };

    void LoadClips();
    const std::vector<int>& SlotsOf(const AnimationClip& aClip);
    void AddState(const AnimatorState& aState, float aTime, float aWeight);
    void AddClip(const AnimationClip& aClip, float aTime, float aWeight);
    float BlendValue(const std::string& aParameter) const;

    void Enter(size_t aLayer, const AnimatorState* aState, float aTime);
    void FireEvents(const AnimatorState& aState, float aFrom, float aTo);
    void WarnUnknown(const std::string& aName) const;

    std::shared_ptr<const AnimatorController> pController;
    std::vector<LayerState> pLayers;
    std::map<std::string, float, std::less<>> pValues;
    std::map<std::string, float, std::less<>> pLastSeen; // values at the last step, for edges
    mutable std::vector<std::string> pWarned;

    std::vector<std::shared_ptr<const AnimationClip>> pClips;
    std::shared_ptr<const Model> pModel;
    bool pClipsLoaded = false;
    std::vector<Slot> pSlots; // this frame's layer
    std::vector<Slot> pPose;  // the layers so far
    std::map<const AnimationClip*, std::vector<int>> pClipSlots;
};

} // namespace platform
