#pragma once

#include <string>

class Character;
class ProjectileData;

// The death both the enemies and the bosses die: the character's parts go, a catcher takes the model's
// last animation events, the body plays a death or is thrown as a physical body, what the character
// carried is left where it fell, the body goes some seconds later and the kill is reported.
class EnemyDeath
{
public:
    // Below this remaining push (strength x life fraction) a hit plays a death instead of a throw.
    static constexpr float kThrowPush = 1.0f;
    static constexpr float kBodyDrag = 0.9f;
    static constexpr float kBodyAngularDrag = 0.6f;

    // aDeathBool: also set the animation bool "Death" + n beside playing the state.
    static void Kill(Character& aCharacter, const ProjectileData& aProjectileData, float aRemoveAfter,
                     bool aDeathBool);
    // The model's ragdoll root (its second child) made a thrown body: faces the shot's origin at its own
    // height, gets a rigid body and the impact force. Nothing is thrown without a second child.
    static void ThrowBody(Character& aCharacter, const ProjectileData& aProjectileData);
};
