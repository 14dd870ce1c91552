/*
 * Plays layered animation states on an object and writes the blended pose onto the transforms of
 * its children. An engine system steps the active animators once a frame, after the timed
 * routines. A step turns parameter changes into state changes, moves the state times on, fires
 * events and applies root motion, then either samples the pose or marks it as behind.
 * SetController comes first: it builds the parameter and state tables, which point into the shared
 * controller. Clips are loaded on the first sample and looked up when a state is first posed.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Model.h"
#include "platform/core/Engine.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <unordered_map>

namespace platform
{

DROVIK_REGISTER_RECORD(AnimatorParameterValue, void,
                       [](auto& t)
                       {
                           t.Field("name", &AnimatorParameterValue::name);
                           t.Field("value", &AnimatorParameterValue::value);
                       });

DROVIK_REGISTER_COMPONENT(Animator,
                          [](auto& t)
                          {
                              t.Field("controller", &Animator::controller);
                              t.Field("model", &Animator::model);
                              t.Field("applyRootMotion", &Animator::applyRootMotion);
                              t.Field("speed", &Animator::speed);
                              t.Field("startValues", &Animator::startValues);
                          });

namespace
{
// Advances every animator of one engine after the timed routines.
class AnimationSystem final : public EngineSystem
{
public:
    static AnimationSystem& For(Engine& anEngine)
    {
        // There is one system per engine, made when the first animator wakes. The map owns it and
        // the engine gets a raw pointer.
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
                // The system is taken off the engine before the entry that owns it is erased; the
                // other order would leave the engine holding a dangling pointer.
                key->RemoveSystem(Systems()[key].get());
                Systems().erase(key);
            });
        return raw;
    }

    void Add(Animator* anAnimator) { pAnimators.emplace_back(anAnimator); }

    void AfterRoutines() override
    {
        const float dt = Time::DeltaTime();
        // Far from the main camera a pose a frame or three old is not seen: there the poses are written on
        // every other frame, or every fourth farther off, and behind the camera, where only a shadow may
        // show it, every eighth; the animators are spread over those frames by their place in the list,
        // while states, events and root motion go on each frame.
        const Camera* view = Camera::Main();
        const Transform* eye = view != nullptr ? view->GetTransform() : nullptr;
        const Vector3 from = eye != nullptr ? eye->GetPosition() : Vector3::zero;
        const Vector3 ahead = eye != nullptr ? eye->Forward() : Vector3::zero;
        const int64_t frame = Time::FrameCount();
        // Both limits are squared so that they compare directly with SqrMagnitude, without a
        // square root for each animator.
        constexpr float kHalf = Animator::kFullRateDistance * Animator::kFullRateDistance;
        constexpr float kQuarter = Animator::kQuarterRateDistance * Animator::kQuarterRateDistance;
        // Animation events may add animators, which join at the end and step from the next frame, or
        // destroy them, which leaves their handles empty until the sweep below: walking the list by index
        // up to its length now sees the same ones a copy would, without copying every handle each frame.
        const size_t count = pAnimators.size();
        for (size_t i = 0; i < count; ++i)
        {
            Animator* a = pAnimators[i].Get();
            if (a == nullptr || a->IsPendingDestroy() || !a->IsActiveAndEnabled())
                continue;
            // Without a main camera this stays 1 and each animator writes its pose on each frame.
            int64_t every = 1;
            if (eye != nullptr)
            {
                const Vector3 to = a->GetTransform()->GetPosition() - from;
                const float far = to.SqrMagnitude();
                if (Vector3::Dot(to, ahead) < -Animator::kBehindCamera)
                    every = 8;
                else if (far > kQuarter)
                    every = 4;
                else if (far > kHalf)
                    every = 2;
            }
            // The list index shifts each animator's turn: with every at 4 on frame 10, those at 2,
            // 6 and 10 write, and the one at 3 writes on frame 13. Near animators, with every at
            // 1, pass on each frame.
            const bool write = (static_cast<int64_t>(i) + frame) % every == 0;
            CallGuarded(a, [a, dt, write] { a->Advance(dt, write); });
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
    // A controller handed over before this call is kept, and the named one is then not loaded. An
    // animator without either still joins the system, where Advance returns at once until a
    // controller is set.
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
    // Layer states and plans hold raw pointers into the controller's data and parameter indices
    // that fit only its names, so all of it is dropped before anything is built for the new one.
    pLayers.clear();
    pNames.clear();
    pValues.clear();
    pLastSeen.clear();
    pPlans.clear();
    if (!pController)
        return;
    for (const AnimatorParameter& p : pController->parameters)
        pNames.push_back(p.name);
    // The sorted order serves the binary search in IndexOf and also fixes the order in which
    // Advance handles changes. A name listed twice keeps one slot, and the last default given for
    // it wins.
    std::sort(pNames.begin(), pNames.end());
    pNames.erase(std::unique(pNames.begin(), pNames.end()), pNames.end());
    pValues.assign(pNames.size(), 0.0f);
    for (const AnimatorParameter& p : pController->parameters)
        pValues[static_cast<size_t>(IndexOf(p.name))] = p.defaultValue;
    // The defaults are taken as already seen before the start values go in. A start value that
    // lifts a parameter from 0 to 1 is therefore a change on the first step and can enter a state,
    // while a default of 1 is not.
    pLastSeen = pValues;
    for (const AnimatorParameterValue& v : startValues)
        SetFloat(v.name, v.value);
    for (size_t i = 0; i < pController->layers.size(); ++i)
    {
        const AnimatorLayer& layer = pController->layers[i];
        LayerState state;
        state.weight = layer.weight;
        // The first state is set directly instead of through Enter, so it begins at time 0 without
        // a fade. If the default state is not found the layer has no state and is skipped until
        // one is entered.
        state.state = layer.FindState(layer.defaultState);
        pLayers.push_back(state);
        std::vector<StatePlan> plans(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s)
        {
            const AnimatorState& data = layer.states[s];
            StatePlan& plan = plans[s];
            // Names are turned into indices once here, so that stepping compares numbers instead
            // of strings. -1 stands for no parameter, or one the controller lacks, and matches
            // none in Advance.
            plan.enterOn = data.enterOn.empty() ? -1 : IndexOf(data.enterOn);
            // A state that names no next one leads back to the layer's default state.
            plan.following = layer.FindState(data.next.empty() ? layer.defaultState : data.next);
            plan.blendX = data.blendX.empty() ? -1 : IndexOf(data.blendX);
            plan.blendY = data.blendY.empty() ? -1 : IndexOf(data.blendY);
        }
        pPlans.push_back(std::move(plans));
    }
}

int Animator::IndexOf(std::string_view aName) const
{
    // This works only while pNames is sorted, and it returns -1 for a missing name without a
    // warning; the callers decide whether to warn.
    const auto it = std::lower_bound(pNames.begin(), pNames.end(), aName,
                                     [](const std::string& a, std::string_view b) { return a < b; });
    return it != pNames.end() && *it == aName ? static_cast<int>(it - pNames.begin()) : -1;
}

int Animator::IndexOf(const AnimatorParameterKey& aKey) const
{
    // The key remembers which controller its index was found for, so the search is repeated only
    // when the key meets another one. A key used in turn on animators with different controllers
    // is looked up again at each change.
    if (aKey.pResolvedFor != pController.get() || !pController)
    {
        aKey.pIndex = IndexOf(aKey.pName);
        aKey.pResolvedFor = pController.get();
    }
    if (aKey.pIndex < 0 || static_cast<size_t>(aKey.pIndex) >= pValues.size())
    {
        WarnUnknown(aKey.pName);
        return -1;
    }
    return aKey.pIndex;
}

Animator::StatePlan& Animator::PlanOf(size_t aLayer, const AnimatorState& aState)
{
    const std::vector<AnimatorState>& states = pController->layers[aLayer].states;
    // The index is the distance from the start of the layer's state array, so aState has to be an
    // element of that very array; a copy of a state would give a meaningless index.
    return pPlans[aLayer][static_cast<size_t>(&aState - states.data())];
}

void Animator::WarnUnknown(const std::string& aName) const
{
    // Each name is reported once per animator, since these calls may come on each frame. The list
    // is shared with FindClips, which puts "clip " before its names to keep the two kinds apart.
    if (std::find(pWarned.begin(), pWarned.end(), aName) != pWarned.end())
        return;
    pWarned.push_back(aName);
    Log::Warning(fmt::format("[Animator] Parameter \"{}\" does not exist on \"{}\"", aName, GetName()));
}

bool Animator::HasParameter(const std::string& aName) const
{
    return IndexOf(aName) >= 0;
}

void Animator::SetBool(const std::string& aName, bool aValue)
{
    const int i = IndexOf(aName);
    if (i < 0)
        return WarnUnknown(aName);
    // Only the value is stored here; Advance notices the change on its next step. A parameter set
    // to true and back to false between two steps therefore causes no transition.
    pValues[static_cast<size_t>(i)] = aValue ? 1.0f : 0.0f;
}

bool Animator::GetBool(const std::string& aName) const
{
    const int i = IndexOf(aName);
    if (i < 0)
    {
        WarnUnknown(aName);
        return false;
    }
    return pValues[static_cast<size_t>(i)] != 0.0f;
}

void Animator::SetFloat(const std::string& aName, float aValue)
{
    const int i = IndexOf(aName);
    if (i < 0)
        return WarnUnknown(aName);
    pValues[static_cast<size_t>(i)] = aValue;
}

float Animator::GetFloat(const std::string& aName) const
{
    const int i = IndexOf(aName);
    if (i < 0)
    {
        WarnUnknown(aName);
        return 0.0f;
    }
    return pValues[static_cast<size_t>(i)];
}

void Animator::SetBool(const AnimatorParameterKey& aKey, bool aValue)
{
    const int i = IndexOf(aKey);
    if (i >= 0)
        pValues[static_cast<size_t>(i)] = aValue ? 1.0f : 0.0f;
}

bool Animator::GetBool(const AnimatorParameterKey& aKey) const
{
    const int i = IndexOf(aKey);
    return i >= 0 && pValues[static_cast<size_t>(i)] != 0.0f;
}

void Animator::SetFloat(const AnimatorParameterKey& aKey, float aValue)
{
    const int i = IndexOf(aKey);
    if (i >= 0)
        pValues[static_cast<size_t>(i)] = aValue;
}

void Animator::Play(const std::string& aState, int aLayer, float aNormalizedTime)
{
    if (!pController)
        return;
    for (size_t i = 0; i < pLayers.size(); ++i)
    {
        // A negative aLayer searches the layers in order and the first one that has the state
        // plays it; otherwise only the given layer is tried.
        if (aLayer >= 0 && static_cast<size_t>(aLayer) != i)
            continue;
        if (const AnimatorState* state = pController->layers[i].FindState(aState))
        {
            // The start is given as a share of the state's length: 0.5 in a state of 2 seconds
            // starts at 1 second. The pose itself changes with the next sample.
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
    // Advance wraps the time of a looping state, so this starts again from 0 with each round and
    // does not count the rounds played.
    info.normalizedTime = layer.time / layer.state->length;
    return info;
}

void Animator::Restart(int aLayer)
{
    if (aLayer < 0 || aLayer >= LayerCount())
        return;
    // The state is entered again while it is current, so no new fade starts, and a running fade
    // into a state with a fade length goes on.
    if (const AnimatorState* state = pLayers[static_cast<size_t>(aLayer)].state)
        Enter(static_cast<size_t>(aLayer), state, 0.0f);
}

float Animator::GetLayerWeight(int aLayer) const
{
    return aLayer >= 0 && aLayer < LayerCount() ? pLayers[static_cast<size_t>(aLayer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int aLayer, float aWeight)
{
    // The weight is stored as given and limited to the range 0 to 1 only when sampling; for layer
    // 0 sampling ignores it and uses 1.
    if (aLayer >= 0 && aLayer < LayerCount())
        pLayers[static_cast<size_t>(aLayer)].weight = aWeight;
}

void Animator::Enter(size_t aLayer, const AnimatorState* aState, float aTime)
{
    // Events at the very start of the state fire on its first step.
    LayerState& layer = pLayers[aLayer];
    // A fade needs a different state to come from and a fade length on the state being entered.
    // The old state and its time have to be saved before both are overwritten below.
    if (aState != nullptr && layer.state != nullptr && layer.state != aState && aState->fade > 0.0f)
    {
        // A change in the middle of a fade fades from the state being left, as it stands.
        layer.previous = layer.state;
        // Only one earlier state is kept. If A is still fading into B when C is entered, B fades
        // into C and A's share drops out at once.
        layer.previousTime = layer.time;
        layer.fadeTime = 0.0f;
        layer.fadeLength = aState->fade;
    }
    else if (aState == nullptr || aState->fade <= 0.0f)
        layer.previous = nullptr;
    layer.state = aState;
    layer.time = std::max(0.0f, aTime);
}

void Animator::FireEvents(const AnimatorState& aState, float aFrom, float aTo)
{
    // The start counts and the end does not, so an event on the border of two steps fires once:
    // with steps from 0.0 to 0.1 and from 0.1 to 0.2, an event at 0.1 belongs to the second.
    for (const AnimationEvent& e : aState.events)
        if (e.time >= aFrom && e.time < aTo)
            GetSceneObject()->SendMessage(e.function, std::string(e.argument));
}

void Animator::Advance(float aDeltaTime)
{
    Advance(aDeltaTime, true);
}

void Animator::Advance(float aDeltaTime, bool aSample)
{
    if (!pController)
        return;
    // The speed scales everything that follows: state times, fades and root motion alike.
    const float dt = aDeltaTime * speed;

    // Bool edges since the last step drive the simple transitions, in the order of the parameters' names.
    for (size_t p = 0; p < pValues.size(); ++p)
    {
        const float value = pValues[p];
        const float before = pLastSeen[p];
        // Any value other than 0 counts as on, so a float going from 0.2 to 0.5 is no change here,
        // while one going from 0 to 0.2 is.
        const bool rose = before == 0.0f && value != 0.0f;
        const bool fell = before != 0.0f && value == 0.0f;
        if (!rose && !fell)
            continue;
        const int parameter = static_cast<int>(p);
        for (size_t i = 0; i < pLayers.size(); ++i)
        {
            const AnimatorLayer& layer = pController->layers[i];
            const std::vector<StatePlan>& plans = pPlans[i];
            // A rise enters the first state in the layer's order that waits for this parameter and
            // is not already current. A fall only ends a looping state that the same parameter
            // entered; a state that does not loop plays to its end and leaves from there. When
            // several parameters change in one step, later names act on the state the earlier ones
            // chose.
            if (rose)
            {
                for (size_t s = 0; s < layer.states.size(); ++s)
                    if (plans[s].enterOn == parameter && pLayers[i].state != &layer.states[s])
                    {
                        Enter(i, &layer.states[s], 0.0f);
                        break;
                    }
            }
            else if (const AnimatorState* s = pLayers[i].state;
                     s != nullptr && s->loop && PlanOf(i, *s).enterOn == parameter)
                Enter(i, PlanOf(i, *s).following, 0.0f);
        }
    }
    // The values are recorded before any event fires, so a parameter changed by an event handler
    // in this step is seen as a change in the next one.
    pLastSeen = pValues;

    for (LayerState& layer : pLayers)
    {
        if (layer.previous == nullptr)
            continue;
        // The state being left keeps moving while it fades, wrapped if it loops and held at its
        // end if not, but it fires no more events.
        layer.fadeTime += dt;
        layer.previousTime += dt;
        if (layer.previous->loop && layer.previous->length > 0.0f)
            layer.previousTime = std::fmod(layer.previousTime, layer.previous->length);
        else
            layer.previousTime = std::min(layer.previousTime, layer.previous->length);
        // From here on the new state stands alone, and Sample gives it the full share.
        if (layer.fadeTime >= layer.fadeLength)
            layer.previous = nullptr;
    }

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
                // The step is split at the end of the round: with length 1, a step from 0.9 to 1.2
                // fires the events from 0.9 up to 1, then those from 0 up to 0.2, and leaves the
                // time at 0.2. A step longer than a whole round does not fire the extra rounds.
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
            // The next state starts at 0, so the time by which the step overshot the end is
            // dropped. A state that leads to itself, or to none that was found, stays and holds
            // its last pose.
            const AnimatorState* following = PlanOf(i, state).following;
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
        // Only the base layer moves the object, with the state it has after this step's changes.
        // With rootSpeed 2, speed 1.5 and a frame of 0.02 seconds, dt is 0.03 and the object goes
        // 0.06 units forward. This does not depend on aSample, so distant animators still move on
        // each frame.
        Transform* t = GetTransform();
        t->SetPosition(t->GetPosition() + t->Forward() * (pLayers[0].state->rootSpeed * dt));
    }
    if (aSample)
        Sample();
    else
        pPoseBehind = true;
}

void Animator::SetClips(std::vector<std::shared_ptr<const AnimationClip>> aClips)
{
    pClips = std::move(aClips);
    // Marking the clips as loaded keeps the next Sample from replacing them with those of the
    // model.
    pClipsLoaded = true;
    // Slots and plans refer to the old clips by address, so they have to go together with them.
    // Clearing clipsFound makes each state look its clips up again when it is next posed.
    pClipSlots.clear();
    pSlots.clear();
    pPose.clear();
    pTouched.clear();
    pTouchedMark.clear();
    for (std::vector<StatePlan>& layer : pPlans)
        for (StatePlan& plan : layer)
            plan.clipsFound = false;
}

void Animator::LoadClips()
{
    // The flag is set before the attempt, so a model that fails to load is reported once and not
    // tried again on each frame; the animator then runs its states without a pose.
    pClipsLoaded = true;
    if (model.empty())
        return;
    try
    {
        pModel = Model::Load(model);
        pClips = pModel->clips;
    }
    catch (const ContentError& e)
    {
        Log::Error(fmt::format("[Animator] {}", e.what()));
    }
}

const AnimationClip* Animator::FindClip(std::string_view aName) const
{
    for (const auto& clip : pClips)
        if (clip->name == aName)
            return clip.get();
    return nullptr;
}

const std::vector<int>& Animator::SlotsOf(const AnimationClip& aClip)
{
    // Slots are shared by all clips through the child path, so two clips moving the same child add
    // into the same sum. A clip with position and rotation tracks for one child and a rotation
    // track for another gets the numbers 0, 0, 1 when it is the first.
    for (const auto& [clip, slots] : pClipSlots)
        if (clip == &aClip)
            return slots;
    std::vector<int> slots;
    for (const AnimationTrack& track : aClip.tracks)
    {
        int found = -1;
        for (size_t i = 0; i < pPose.size() && found < 0; ++i)
            if (pPose[i].path == track.path)
                found = static_cast<int>(i);
        if (found < 0)
        {
            Slot slot;
            slot.path = track.path;
            slot.rotation = Quaternion(0.0f, 0.0f, 0.0f, 0.0f); // an empty sum
            // The two lists grow together, so one index means the same child in both: pSlots holds
            // the sums of the layer being worked on, pPose the result over the layers so far.
            pPose.push_back(slot);
            pSlots.push_back(slot);
            found = static_cast<int>(pPose.size()) - 1;
        }
        slots.push_back(found);
    }
    pClipSlots.emplace_back(&aClip, std::move(slots));
    // The reference points into a list that may move when another clip is added, so it has to be
    // used before the next call.
    return pClipSlots.back().second;
}

void Animator::AddClip(const AnimationClip& aClip, float aTime, float aWeight)
{
    if (aWeight <= 0.0f)
        return;
    const std::vector<int>& slots = SlotsOf(aClip);
    if (pTouchedMark.size() < pSlots.size())
        pTouchedMark.resize(pSlots.size(), 0);
    for (size_t i = 0; i < aClip.tracks.size(); ++i)
    {
        const AnimationTrack& track = aClip.tracks[i];
        const auto index = static_cast<size_t>(slots[i]);
        Slot& slot = pSlots[index];
        // The mark tells in one look whether a slot is already in use in this layer, and pTouched
        // lists those slots, so that Sample visits only them.
        if (pTouchedMark[index] == 0)
        {
            // First touch in this layer: the sum starts empty.
            pTouchedMark[index] = 1;
            pTouched.push_back(slots[i]);
            slot.position = slot.scale = Vector3::zero;
            slot.rotation = Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
            slot.positionWeight = slot.rotationWeight = slot.scaleWeight = 0.0f;
        }
        switch (track.property)
        {
        case AnimationTrack::Property::Position:
            // Each property adds up its own weight, because not every clip moves every property of
            // a child. Values 2 at weight 0.25 and 6 at 0.75 add up to 5 at weight 1; if only the
            // first clip has the track, 0.5 at weight 0.25 still comes out as 2 after the division
            // in Sample.
            slot.position = slot.position + track.SampleVector(aTime) * aWeight;
            slot.positionWeight += aWeight;
            break;
        case AnimationTrack::Property::Scale:
            slot.scale = slot.scale + track.SampleVector(aTime) * aWeight;
            slot.scaleWeight += aWeight;
            break;
        case AnimationTrack::Property::Rotation:
        {
            // Weighted sum in one hemisphere, normalised after: close to slerp for the small angles
            // between the poses that are blended.
            Quaternion q = track.SampleRotation(aTime);
            // A quaternion and its negative are the same turn, but adding opposite ones would
            // cancel out, so the new one is flipped to the side of the sum.
            if (slot.rotationWeight > 0.0f && Quaternion::Dot(slot.rotation, q) < 0.0f)
                q = Quaternion(-q.x, -q.y, -q.z, -q.w);
            slot.rotation = Quaternion(slot.rotation.x + q.x * aWeight, slot.rotation.y + q.y * aWeight,
                                       slot.rotation.z + q.z * aWeight, slot.rotation.w + q.w * aWeight);
            slot.rotationWeight += aWeight;
            break;
        }
        }
    }
}

void Animator::FindClips(const AnimatorState& aState, StatePlan& aPlan)
{
    // This is set even when a clip is missing, so the null result is kept and the search is not
    // repeated on each frame.
    aPlan.clipsFound = true;
    auto find = [this](const std::string& aName)
    {
        const AnimationClip* clip = FindClip(aName);
        if (clip == nullptr && std::find(pWarned.begin(), pWarned.end(), "clip " + aName) == pWarned.end())
        {
            // Once per name: a model without the clip leaves the state without a pose, not the game.
            pWarned.push_back("clip " + aName);
            Log::Warning(
                fmt::format("[Animator] No clip \"{}\" in \"{}\" for \"{}\"", aName, model, GetName()));
        }
        return clip;
    };
    // A missing motion keeps its place as a null pointer, so that blendClips and the state's blend
    // list stay matched by index.
    aPlan.blendClips.clear();
    if (aState.blend.empty())
        aPlan.clip = find(aState.clip.empty() ? aState.name : aState.clip);
    else
        for (const BlendMotion& m : aState.blend)
            aPlan.blendClips.push_back(find(m.clip));
}

void Animator::AddState(size_t aLayer, const AnimatorState& aState, float aTime, float aWeight)
{
    // The time is carried over as a share of the state's length: 0.5 seconds into a state of 2
    // seconds is 0.25, which reads a clip of 4 seconds at 1 second. Clips of different lengths in
    // one blend thus stay in step.
    const float normalized = aState.length > 0.0f ? Mathf::Clamp01(aTime / aState.length) : 0.0f;
    StatePlan& plan = PlanOf(aLayer, aState);
    if (!plan.clipsFound)
        FindClips(aState, plan);
    if (aState.blend.empty())
    {
        if (const AnimationClip* clip = plan.clip)
            AddClip(*clip, normalized * clip->length, aWeight);
        return;
    }
    // Each motion weighs 1 at its place, falling to 0 a unit away; the point is kept inside the unit
    // circle so that a diagonal of two full axes blends the two directions.
    auto value = [this](int anIndex) { return anIndex >= 0 ? pValues[static_cast<size_t>(anIndex)] : 0.0f; };
    Vector3 at(value(plan.blendX), value(plan.blendY), 0.0f);
    // With both axes at 1 the point becomes about (0.71, 0.71). Motions at (1, 0) and (0, 1) are
    // then about 0.77 away and weigh about 0.23 each, where the unshortened point would give both
    // 0.
    if (at.Magnitude() > 1.0f)
        at = at.Normalized();
    float total = 0.0f;
    float nearest = 1e30f;
    size_t nearestIndex = 0;
    std::vector<float>& weights = pBlendWeights;
    // The member list is reused, so its memory is kept from one call to the next.
    weights.assign(aState.blend.size(), 0.0f);
    for (size_t i = 0; i < aState.blend.size(); ++i)
    {
        const BlendMotion& m = aState.blend[i];
        const float distance = (Vector3(m.x, m.y, 0.0f) - at).Magnitude();
        weights[i] = std::max(0.0f, 1.0f - distance);
        total += weights[i];
        if (distance < nearest)
        {
            nearest = distance;
            nearestIndex = i;
        }
    }
    // When no motion lies within a unit of the point, the nearest one takes the whole weight; this
    // also avoids dividing by zero below.
    if (total <= 0.0f)
    {
        weights[nearestIndex] = 1.0f;
        total = 1.0f;
    }
    // Dividing by the total makes the shares add up to aWeight. The share of a missing clip is not
    // handed on here, but Sample divides by the weight that really arrived, which evens it out.
    for (size_t i = 0; i < aState.blend.size(); ++i)
        if (weights[i] > 0.0f)
            if (const AnimationClip* clip = plan.blendClips[i])
                AddClip(*clip, normalized * clip->length, aWeight * weights[i] / total);
}

void Animator::Sample()
{
    pPoseBehind = false;
    if (!pClipsLoaded)
        LoadClips();
    if (pClips.empty() || !pController)
        return;
    SceneObject* self = GetSceneObject();
    // In pPose the weights only tell whether some layer has given a value, 0 for no and 1 for yes.
    // The slots that stay at 0 are not written, so those children keep what they have.
    for (Slot& slot : pPose)
        slot.positionWeight = slot.rotationWeight = slot.scaleWeight = 0.0f;
    for (size_t i = 0; i < pLayers.size(); ++i)
    {
        const LayerState& layer = pLayers[i];
        const float layerWeight = i == 0 ? 1.0f : Mathf::Clamp01(layer.weight);
        if (layer.state == nullptr || layerWeight <= 0.0f)
            continue;
        pTouched.clear();
        float fade = 1.0f;
        if (layer.previous != nullptr && layer.fadeLength > 0.0f)
        {
            // The two shares add up to 1: 0.05 seconds into a fade of 0.2 the old state has 0.75
            // and the new one 0.25.
            fade = Mathf::Clamp01(layer.fadeTime / layer.fadeLength);
            AddState(i, *layer.previous, layer.previousTime, 1.0f - fade);
        }
        AddState(i, *layer.state, layer.time, fade);
        for (const int touched : pTouched)
        {
            const auto s = static_cast<size_t>(touched);
            // The mark is taken back here so that the next layer starts this slot from an empty
            // sum.
            pTouchedMark[s] = 0;
            Slot& from = pSlots[s];
            Slot& to = pPose[s];
            // A layer at full weight replaces what is below it outright.
            const bool blendBelow = layerWeight < 1.0f;
            if (from.positionWeight > 0.0f)
            {
                const Vector3 value = from.position / from.positionWeight;
                // A property no lower layer has set takes the value as it is, even at a partial
                // weight, since there is nothing to blend with. Otherwise a layer at 0.25 moves
                // the pose a quarter of the way.
                to.position = to.positionWeight > 0.0f && blendBelow
                                  ? Vector3::Lerp(to.position, value, layerWeight)
                                  : value;
                to.positionWeight = 1.0f;
            }
            if (from.scaleWeight > 0.0f)
            {
                const Vector3 value = from.scale / from.scaleWeight;
                to.scale =
                    to.scaleWeight > 0.0f && blendBelow ? Vector3::Lerp(to.scale, value, layerWeight) : value;
                to.scaleWeight = 1.0f;
            }
            if (from.rotationWeight > 0.0f)
            {
                // The weighted sum is not of unit length, so it is normalised instead of divided
                // by its weight.
                const Quaternion value = from.rotation.Normalized();
                to.rotation = to.rotationWeight > 0.0f && blendBelow
                                  ? Quaternion::Slerp(to.rotation, value, layerWeight)
                                  : value;
                to.rotationWeight = 1.0f;
            }
        }
    }
    for (Slot& slot : pPose)
    {
        if (slot.positionWeight <= 0.0f && slot.rotationWeight <= 0.0f && slot.scaleWeight <= 0.0f)
            continue;
        if (!slot.resolved)
        {
            // The child is searched for once, found or not. A child added later under a missing
            // path is picked up only after SetClips has rebuilt the slots, and a child that is
            // gone leaves an empty handle, which is passed over.
            slot.resolved = true;
            SceneObject* found = self->FindChild(slot.path);
            slot.target = found != nullptr ? found->GetTransform() : nullptr;
        }
        Transform* t = slot.target.Get();
        if (t == nullptr)
            continue;
        // A property is assigned only when a layer gave it a value and that value differs from the
        // present one, so a held pose causes no writes.
        if (slot.positionWeight > 0.0f && t->localPosition != slot.position)
            t->localPosition = slot.position;
        if (slot.rotationWeight > 0.0f && t->localRotation != slot.rotation)
            t->localRotation = slot.rotation;
        if (slot.scaleWeight > 0.0f && t->localScale != slot.scale)
            t->localScale = slot.scale;
    }
}

} // namespace platform
