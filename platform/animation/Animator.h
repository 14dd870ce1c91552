#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
class Animator;

// A parameter named once and found by index afterwards: per-frame setters pay no string work. It finds
// its place again by name when the animator's controller changes.
class AnimatorParameterKey
{
public:
    explicit AnimatorParameterKey(std::string aName) : pName(std::move(aName)) {}
    const std::string& Name() const { return pName; }

private:
    friend class Animator;
    std::string pName;
    mutable const AnimatorController* pResolvedFor = nullptr; // the controller its index is into
    mutable int pIndex = -1;
};

// Plays an animation controller on its object: parameters, one current state per layer, layer weights,
// events sent by method name, and root motion. Advanced once per frame after the timed routines, in
// scaled time. Each step also samples the clips of the current states onto the hierarchy below the object: a
// layer's state plays its clip (or blends several by two float parameters), cross-fading from the state
// before for the new state's fade time; a layer above the first overrides, by its weight, the values its
// clips animate. Clips come from the model named by `model`; their tracks name objects by path below this
// one. Animators farther than kFullRateDistance from the main camera write their poses on every other
// frame, those farther than kQuarterRateDistance on every fourth and those behind it, out of view, on every
// eighth (spread over the frames), their states and events still stepping every frame; game code that reads
// a bone (a muzzle) calls CatchUpPose first.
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
    void SetBool(const AnimatorParameterKey& aKey, bool aValue);
    bool GetBool(const AnimatorParameterKey& aKey) const;
    void SetFloat(const AnimatorParameterKey& aKey, float aValue);

    // Starts a state from a normalised time. A layer of -1 means the first layer that has the state.
    void Play(const std::string& aState, int aLayer = -1, float aNormalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentStateInfo(int aLayer) const;
    // Starts the layer's current state again from its beginning, as Play with its name would.
    void Restart(int aLayer);
    int LayerCount() const { return static_cast<int>(pLayers.size()); }
    float GetLayerWeight(int aLayer) const;
    void SetLayerWeight(int aLayer, float aWeight);

    // Beyond this distance from the main camera poses are written on every other frame.
    static constexpr float kFullRateDistance = 25.0f;
    // Beyond this one on every fourth frame.
    static constexpr float kQuarterRateDistance = 50.0f;
    // This far behind the camera's plane, on every eighth.
    static constexpr float kBehindCamera = 2.0f;

    // One step of aDeltaTime scaled seconds; the animation system calls it each frame. Without aSample
    // the pose on the hierarchy stays as it was.
    void Advance(float aDeltaTime);
    void Advance(float aDeltaTime, bool aSample);
    // Writes the current pose onto the hierarchy (Advance does it after each step).
    void Sample();
    // Writes the pose when a step left it unwritten: the bones then stand as if every step had written
    // them.
    void CatchUpPose()
    {
        if (pPoseBehind)
            Sample();
    }
    bool IsPoseBehind() const { return pPoseBehind; }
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

    // What a state needs each step, worked out once from its names.
    struct StatePlan
    {
        int enterOn = -1;                         // parameter index
        const AnimatorState* following = nullptr; // next (or the default) state of its layer
        int blendX = -1;
        int blendY = -1;
        bool clipsFound = false;
        const AnimationClip* clip = nullptr;
        std::vector<const AnimationClip*> blendClips;
    };

    void LoadClips();
    const std::vector<int>& SlotsOf(const AnimationClip& aClip);
    void AddState(size_t aLayer, const AnimatorState& aState, float aTime, float aWeight);
    void AddClip(const AnimationClip& aClip, float aTime, float aWeight);
    StatePlan& PlanOf(size_t aLayer, const AnimatorState& aState);
    void FindClips(const AnimatorState& aState, StatePlan& aPlan);
    int IndexOf(std::string_view aName) const;
    int IndexOf(const AnimatorParameterKey& aKey) const;

    void Enter(size_t aLayer, const AnimatorState* aState, float aTime);
    void FireEvents(const AnimatorState& aState, float aFrom, float aTo);
    void WarnUnknown(const std::string& aName) const;

    std::shared_ptr<const AnimatorController> pController;
    std::vector<LayerState> pLayers;
    std::vector<std::string> pNames;            // the parameters' names, sorted and unique
    std::vector<float> pValues;                 // by index into pNames
    std::vector<float> pLastSeen;               // values at the last step, for edges
    std::vector<std::vector<StatePlan>> pPlans; // per layer, per state
    std::vector<float> pBlendWeights;
    mutable std::vector<std::string> pWarned;

    std::vector<std::shared_ptr<const AnimationClip>> pClips;
    std::shared_ptr<const Model> pModel;
    bool pClipsLoaded = false;
    bool pPoseBehind = false; // a step since the last Sample left the pose unwritten
    std::vector<Slot> pSlots; // this frame's layer
    // The slots this frame's layer has touched, in the order touched, and a mark per slot: a layer that
    // animates a few bones sums and lays over just those.
    std::vector<int> pTouched;
    std::vector<char> pTouchedMark;
    std::vector<Slot> pPose; // the layers so far
    std::vector<std::pair<const AnimationClip*, std::vector<int>>> pClipSlots;
};

} // namespace platform
