#pragma once

#include "platform/core/Object.h"

#include <string>

namespace platform
{
class SceneObject;
}

class Destructible;

// Decides, by object name and the "Destructibles" section, which objects of the level become props
// that break apart and which become collapsing buildings.
class DestructibleManager
{
public:
    // Collision layers "Destructibles" and "Buildings"; looked up by name on first use.
    static inline int destructibleLayer = -1;
    static inline int buildingLayer = -1;
    static platform::Ref<platform::SceneObject> debrisHolder; // "Debris": broken pieces go under it

    // Per level: the holder "Debris", found or made.
    static void Initialize();
    static void Reset();

    // Every object below aParent (at any depth, aParent left out) that draws a mesh, through
    // AddDestructible. Nothing unless GameData::createDestructibles.
    static void AddDestructiblesFromChildren(platform::SceneObject* aParent,
                                             const std::string& aKind = "Dynamic",
                                             const std::string& anExclusion = "None",
                                             const std::string& aComponent = "Destructible",
                                             bool aReParent = false);
    // The entry is the name up to its first "_" when the section has it, else the kind (unless it is
    // "Dynamic") when the section has that, else "Default"; a name containing anExclusion that falls
    // back to "Default" is left alone. Returns the component made, or nullptr.
    static Destructible* AddDestructible(platform::SceneObject* anObject,
                                         const std::string& aKind = "Dynamic",
                                         const std::string& anExclusion = "None",
                                         const std::string& aComponent = "Destructible",
                                         bool aReParent = false);

    static int DestructibleLayer();
    static int BuildingLayer();

private:
    static void pClear();
};
