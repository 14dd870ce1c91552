#include "platform/animation/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <fmt/format.h>
#include <unordered_map>

namespace platform
{

DROVIK_REGISTER_COMPONENT(Animator,
                          [](auto& t)
                          {
                              t.Field("controller", &Animator::controller);
                              t.Field("applyRootMotion", &Animator::applyRootMotion);
                              t.Field("speed", &Animator::speed);
                          });

namespace
{
// Advances every animator of one engine after the timed routines.
class AnimationSystem final : public EngineSystem
{
public:
    static AnimationSystem& For(Engine& anEngine)
    {
        auto& systems = Systems();
        auto it = systems.find(&anEngine);
        if (it != systems.end())
            return *it->second;
        auto system = std::make_unique<AnimationSystem>();
        AnimationSystem& raw = *system;
        systems.emplace(&anEngine, std::move(system));
        anEngine.AddSystem(&raw);
        Engine* key = &anEngine;
        anEngine.AddShutdownAction(
            [key]
            {
                key->RemoveSystem(Systems()[key].get());
                Systems().erase(key);
            });
        return raw;
    }

    void Add(Animator* anAnimator) { pAnimators.emplace_back(anAnimator); }

    void AfterRoutines() override
    {
        const float dt = Time::DeltaTime();
        auto list = pAnimators; // animation events may add or remove animators
        for (Ref<Animator>& ref : list)
        {
            Animator* a = ref.Get();
            if (a == nullptr || a->IsPendingDestroy() || !a->IsActiveAndEnabled())
                continue;
            CallGuarded(a, [a, dt] { a->Advance(dt); });
        }
        pAnimators.erase(std::remove_if(pAnimators.begin(), pAnimators.end(), [](auto& r) { return !r; }),
                         pAnimators.end());
    }

private:
    static std::unordered_map<Engine*, std::unique_ptr<AnimationSystem>>& Systems()
    {
        static std::unordered_map<Engine*, std::unique_ptr<AnimationSystem>> systems;
        return systems;
    }

    std::vector<Ref<Animator>> pAnimators;
};
} // namespace

void Animator::Awake()
{
    if (!pController && !controller.empty())
        SetController(AnimatorController::Load(controller));
    AnimationSystem::For(Engine::Get()).Add(this);
}

void Animator::OnDestroy()
{
    // The system drops dead handles itself.
}

void Animator::SetController(std::shared_ptr<const AnimatorController> aController)
{
    pController = std::move(aController);
    pLayers.clear();
    pValues.clear();
    pLastSeen.clear();
    if (!pController)
        return;
    for (const AnimatorParameter& p : pController->parameters)
        pValues[p.name] = p.defaultValue;
    pLastSeen = pValues;
    for (size_t i = 0; i < pController->layers.size(); ++i)
    {
        const AnimatorLayer& layer = pController->layers[i];
        LayerState state;
        state.weight = layer.weight;
        state.state = layer.FindState(layer.defaultState);
        pLayers.push_back(state);
    }
}

void Animator::WarnUnknown(const std::string& aName) const
{
    if (std::find(pWarned.begin(), pWarned.end(), aName) != pWarned.end())
        return;
    pWarned.push_back(aName);
    Log::Warning(fmt::format("[Animator] Parameter \"{}\" does not exist on \"{}\"", aName, GetName()));
}

bool Animator::HasParameter(const std::string& aName) const
{
    return pValues.find(aName) != pValues.end();
}

void Animator::SetBool(const std::string& aName, bool aValue)
{
    auto it = pValues.find(aName);
    if (it == pValues.end())
        return WarnUnknown(aName);
    it->second = aValue ? 1.0f : 0.0f;
}

bool Animator::GetBool(const std::string& aName) const
{
    auto it = pValues.find(aName);
    if (it == pValues.end())
    {
        WarnUnknown(aName);
        return false;
    }
    return it->second != 0.0f;
}

void Animator::SetFloat(const std::string& aName, float aValue)
{
    auto it = pValues.find(aName);
    if (it == pValues.end())
        return WarnUnknown(aName);
    it->second = aValue;
}

float Animator::GetFloat(const std::string& aName) const
{
    auto it = pValues.find(aName);
    if (it == pValues.end())
    {
        WarnUnknown(aName);
        return 0.0f;
    }
    return it->second;
}

void Animator::Play(const std::string& aState, int aLayer, float aNormalizedTime)
{
    if (!pController)
        return;
    for (size_t i = 0; i < pLayers.size(); ++i)
    {
        if (aLayer >= 0 && static_cast<size_t>(aLayer) != i)
            continue;
        if (const AnimatorState* state = pController->layers[i].FindState(aState))
        {
            Enter(i, state, aNormalizedTime * state->length);
            return;
        }
    }
    Log::Warning(fmt::format("[Animator] State \"{}\" not found on \"{}\"", aState, GetName()));
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int aLayer) const
{
    AnimatorStateInfo info;
    if (aLayer < 0 || aLayer >= LayerCount())
        return info;
    const LayerState& layer = pLayers[static_cast<size_t>(aLayer)];
    if (layer.state == nullptr)
        return info;
    info.name = layer.state->name;
    info.time = layer.time;
    info.length = layer.state->length;
    info.loop = layer.state->loop;
    info.normalizedTime = layer.time / layer.state->length;
    return info;
}

float Animator::GetLayerWeight(int aLayer) const
{
    return aLayer >= 0 && aLayer < LayerCount() ? pLayers[static_cast<size_t>(aLayer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int aLayer, float aWeight)
{
    if (aLayer >= 0 && aLayer < LayerCount())
        pLayers[static_cast<size_t>(aLayer)].weight = aWeight;
}

void Animator::Enter(size_t aLayer, const AnimatorState* aState, float aTime)
{
    // Events at the very start of the state fire on its first step.
    pLayers[aLayer].state = aState;
    pLayers[aLayer].time = std::max(0.0f, aTime);
}

void Animator::FireEvents(const AnimatorState& aState, float aFrom, float aTo)
{
    for (const AnimationEvent& e : aState.events)
        if (e.time >= aFrom && e.time < aTo)
            GetSceneObject()->SendMessage(e.function, std::string(e.argument));
}

void Animator::Advance(float aDeltaTime)
{
    if (!pController)
        return;
    const float dt = aDeltaTime * speed;

    // Bool edges since the last step drive the simple transitions.
    for (auto& [name, value] : pValues)
    {
        const float before = pLastSeen[name];
        const bool rose = before == 0.0f && value != 0.0f;
        const bool fell = before != 0.0f && value == 0.0f;
        if (!rose && !fell)
            continue;
        for (size_t i = 0; i < pLayers.size(); ++i)
        {
            const AnimatorLayer& layer = pController->layers[i];
            if (rose)
            {
                for (const AnimatorState& s : layer.states)
                    if (s.enterOn == name && pLayers[i].state != &s)
                    {
                        Enter(i, &s, 0.0f);
                        break;
                    }
            }
            else if (pLayers[i].state != nullptr && pLayers[i].state->enterOn == name &&
                     pLayers[i].state->loop)
            {
                const AnimatorState* s = pLayers[i].state;
                Enter(i, layer.FindState(s->next.empty() ? layer.defaultState : s->next), 0.0f);
            }
        }
    }
    pLastSeen = pValues;

    for (size_t i = 0; i < pLayers.size(); ++i)
    {
        LayerState& layer = pLayers[i];
        if (layer.state == nullptr)
            continue;
        const AnimatorState& state = *layer.state;
        const float from = layer.time;
        float to = from + dt;
        if (state.loop)
        {
            if (to >= state.length)
            {
                FireEvents(state, from, state.length);
                to = std::fmod(to, state.length);
                FireEvents(state, 0.0f, to);
            }
            else
                FireEvents(state, from, to);
            layer.time = to;
        }
        else if (to >= state.length)
        {
            // Events exactly at the end still fire before the state is left (once: a held pose
            // starts at the end).
            if (from < state.length)
                FireEvents(state, from, state.length + 1e-6f);
            const AnimatorLayer& data = pController->layers[i];
            const AnimatorState* following =
                !state.next.empty() ? data.FindState(state.next) : data.FindState(data.defaultState);
            if (following != nullptr && following != &state)
                Enter(i, following, 0.0f);
            else
                layer.time = state.length; // hold the last pose
        }
        else
        {
            FireEvents(state, from, to);
            layer.time = to;
        }
    }

    if (applyRootMotion && !pLayers.empty() && pLayers[0].state != nullptr &&
        pLayers[0].state->rootSpeed != 0.0f)
    {
        Transform* t = GetTransform();
        t->SetPosition(t->GetPosition() + t->Forward() * (pLayers[0].state->rootSpeed * dt));
    }
}

} // namespace platform
