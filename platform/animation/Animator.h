#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

struct AnimatorStateInfo
{
    std::string name;
    float time = 0.0f; // seconds into the state
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;
};

// Plays an animation controller on its object: parameters, one current state per layer, layer weights,
// events sent by method name, and root motion. Advanced once per frame after the timed routines, in
// scaled time.
class Animator final : public Component
{
    DROVIK_COMPONENT(Animator, Component)

    std::string controller; // resource name under content/Animations/
    bool applyRootMotion = false;
    float speed = 1.0f;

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

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct LayerState
    {
        const AnimatorState* state = nullptr;
        float time = 0.0f;
        float weight = 1.0f;
    };

    void Enter(size_t aLayer, const AnimatorState* aState, float aTime);
    void FireEvents(const AnimatorState& aState, float aFrom, float aTo);
    void WarnUnknown(const std::string& aName) const;

    std::shared_ptr<const AnimatorController> pController;
    std::vector<LayerState> pLayers;
    std::map<std::string, float, std::less<>> pValues;
    std::map<std::string, float, std::less<>> pLastSeen; // values at the last step, for edges
    mutable std::vector<std::string> pWarned;
};

} // namespace platform
