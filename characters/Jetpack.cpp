/*
 * Turns the held jump control into thrust, sound and exhaust. Update samples the control once a
 * frame into jetpackOn, and FixedUpdate acts on it in the physics step. Comparing it with
 * jetpackState finds the moments thrust starts or stops, so the sounds play once per change.
 * Initialize must come first: without a player the request stays false.
 */
#include "characters/Jetpack.h"

#include "characters/CharacterMotor.h"
#include "characters/Drovik.h"
#include "core/AudioManager.h"
#include "core/Loader.h"
#include "core/SceneObjectExtensions.h"
#include "core/Scripts.h"
#include "platform/animation/Animator.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

#include <algorithm>

DROVIK_REGISTER_COMPONENT(Jetpack,
                          [](auto& t)
                          {
                              t.Field("drovik", &Jetpack::drovik);
                              t.Field("animator", &Jetpack::animator);
                              t.Field("jetpack", &Jetpack::jetpack);
                              t.Field("jetpackOn", &Jetpack::jetpackOn);
                              t.Field("jetpackState", &Jetpack::jetpackState);
                          });

void Jetpack::Initialize()
{
    Drovik* player = Scripts::drovik.Get();
    drovik = player;
    if (player == nullptr)
        return;
    if (platform::SceneObject* model = Loader::LoadTemplateObject("Effects/Jetpack_Prefab"))
    {
        // A player without a spine bone wears the model on its root object, with the same local
        // offset.
        platform::SceneObject* back = player->spine.Get();
        model->SetParent(back != nullptr ? back : player->GetSceneObject(), false);
        model->GetTransform()->localPosition = platform::Vector3(-0.28f, -0.08f, 0.0f);
        model->GetTransform()->localRotation = platform::Quaternion::Euler(0.0f, 0.0f, 90.0f);
        SceneObjectExtensions::SetEmissionInChildren(model, false);
        jetpack = model;
    }
    animator = player->animator.Get();
}

void Jetpack::Update()
{
    if (platform::Animator* model = animator.Get())
        model->applyRootMotion = false;
    const Drovik* player = drovik.Get();
    // Losing input counts as releasing the control, so thrust is cut through the same path in
    // FixedUpdate.
    jetpackOn = player != nullptr && player->allowInput && platform::Input::GetButton("Jump");
}

void Jetpack::FixedUpdate()
{
    AudioManager* audio = Scripts::audioManager.get();
    if (!jetpackOn)
    {
        // Only the first step after thrust ends does this work; later idle steps return straight
        // away.
        if (jetpackState)
        {
            if (jetpack)
                SceneObjectExtensions::SetEmissionInChildren(jetpack.Get(), false);
            if (audio != nullptr)
            {
                audio->StopSFX("JetPackThrust");
                audio->PlaySFX("Effects/JetPackOff");
            }
            jetpackState = false;
        }
        return;
    }
    if (!jetpackState)
    {
        if (audio != nullptr)
        {
            audio->PlaySFX("Effects/JetPackThrust", 1.0f, -1);
            audio->PlaySFX("Effects/JetPackIgnition");
        }
        jetpackState = true;
    }
    Drovik* player = drovik.Get();
    if (CharacterMotor* motor = player != nullptr ? player->characterMotor.Get() : nullptr)
    {
        // Cleared on each thrust step, so that the motor does not go on treating the rising player
        // as standing.
        motor->grounded = false;
        platform::Vector3& velocity = motor->movement.velocity;
        // From rest the speed goes 3, 6, 9, 12, 15 and stays there if nothing else changes it; a
        // fall at -10 becomes -7 after one step. A rise already above 15 is pulled down to 15.
        velocity.y = std::min(velocity.y + kThrustPerStep, kMaxRise);
    }
    if (jetpack)
        SceneObjectExtensions::SetEmissionInChildren(jetpack.Get(), true);
}
