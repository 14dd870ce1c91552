#pragma once

#include "platform/core/TypeInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CharacterData;
class PlayerWeapon;

// A bonus gained during a level (mostly from pick-ups) and kept until it ends. Made by class name.
class Gadget
{
public:
    virtual ~Gadget() = default;

    std::string type = "Default"; // the class name; what GadgetOwned and the HUD icons look for
    bool gadgetActive = false;    // set when gained or gained again
    int activationTime = 0;       // the mission's time (ms) when it was gained

    // Takes the class name and the mission time, then the kind's own set-up.
    void Initialize(CharacterData& aCharacterData, std::vector<std::unique_ptr<PlayerWeapon>>& aWeaponArray);
    virtual void InitializeSpecific(CharacterData& aCharacterData,
                                    std::vector<std::unique_ptr<PlayerWeapon>>& aWeaponArray)
    {
    }
    virtual void Update() {}
    virtual void ResetGadget() {}
    virtual void SetGadgetActive(bool aState) { gadgetActive = aState; }
    virtual void Destroy() {}

protected:
    virtual std::string ClassName() const { return "Gadget"; }
};

// Keeps the bullet-time meter full while active.
class TimeFreeze : public Gadget
{
public:
    CharacterData* characterData = nullptr;
    void InitializeSpecific(CharacterData& aCharacterData,
                            std::vector<std::unique_ptr<PlayerWeapon>>&) override;
    void Update() override;

protected:
    std::string ClassName() const override { return "TimeFreeze"; }
};

// A lethal hit revives the player instead (the player character asks GadgetOwned).
class Pigeon : public Gadget
{
public:
    void InitializeSpecific(CharacterData&, std::vector<std::unique_ptr<PlayerWeapon>>&) override;

protected:
    std::string ClassName() const override { return "Pigeon"; }
};

// Pick-ups near the player fly to him.
class Magnet : public Gadget
{
public:
    void InitializeSpecific(CharacterData&, std::vector<std::unique_ptr<PlayerWeapon>>&) override;

protected:
    std::string ClassName() const override { return "Magnet"; }
};

// Every enemy kill also pays its score in cash (the mission manager asks GadgetOwned).
class CashForKills : public Gadget
{
public:
    void InitializeSpecific(CharacterData&, std::vector<std::unique_ptr<PlayerWeapon>>&) override;

protected:
    std::string ClassName() const override { return "CashForKills"; }
};

// The player's guns recover their rate of fire four times faster.
class RapidFire : public Gadget
{
public:
    void InitializeSpecific(CharacterData&, std::vector<std::unique_ptr<PlayerWeapon>>&) override;

protected:
    std::string ClassName() const override { return "RapidFire"; }
};

class GadgetManager
{
public:
    enum class GADGETS
    {
        TimeFreeze = 0,
        Pigeon = 1,
        Magnet = 2,
        CashForKills = 3,
        RapidFire = 4,
    };

    // The pick-up magnet's switch, installed by the pick-up manager while it exists.
    static std::function<void(bool)> setPickUpMagnet;

    static void Initialize() {}
    // True when the player character holds a gadget of that type, active or not.
    static bool GadgetOwned(const std::string& aGadgetname);
    static std::unique_ptr<Gadget> CreateGadget(const std::string& aClassName);
};

template <> const platform::EnumInfo& platform::EnumInfoOf<GadgetManager::GADGETS>();
