#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

namespace platform
{
class SceneObject;
}

class PickUpData;

// The level's pick-ups: makes them from the "PickUps" section where they are placed or dropped, and
// applies the reward of one collected.
class PickUpManager
{
public:
    static inline int pickUpCounter = 0;
    static platform::Ref<platform::SceneObject> pickupHolder; // "PickUps"
    static std::vector<platform::Ref<platform::SceneObject>> pickUps;
    static inline int pickupLayer = 16;            // the collision layer named "PickUps"
    static inline bool pickUpMagnetActive = false; // the magnet gadget is held

    // Per mission: the holder found or made, the magnet off (and its switch handed to the gadget).
    static void Initialize();
    static void Reset();

    // One pick-up of the "PickUps" entry aKind at aPosition, set on the ground below (or, aFalling,
    // dropping onto the highest ground under it); nullptr for "None" or a missing template. A kind
    // without an entry raises the settings lookup's error.
    static platform::SceneObject* AddPickUp(const std::string& aKind, const platform::Vector3& aPosition,
                                            bool aFalling = false);
    // A death's drops: one kind at aPosition itself, several scattered within aRadius of it, or one of
    // the others when the list holds "Random" (the caller's list is left as it is).
    static void AddPickUps(const platform::Vector3& aPosition, const std::vector<std::string>& aKinds,
                           float aRadius = 1.0f);
    static std::string GetRandomPickupFromList(const std::vector<std::string>& aKinds);
    static std::string GetRandomPickup();

    // Gives the player what a collected pick-up of aKind holds and has the display show it; returns the
    // name the display was given (a weapon's or gadget's own name for those kinds).
    static std::string PickUpReward(platform::SceneObject* aCollector, const std::string& aKind,
                                    const PickUpData& aData);

    static void SetPickupsActive(bool aState);
    // A pick-up leaving the list.
    static void Remove(const platform::SceneObject* aPickUp);

private:
    static void pClear();
};
