#pragma once

#include "core/DicEntry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The settings store: the two parsed settings documents for the whole run and the application-wide
// options taken from the globals document. Parts that create a thing bind its entry of Shared onto a
// settings record (GenericFunctionsScript::ParseDictionaryToClass).
class Data
{
public:
    // The globals document: options, the saved keys and the game globals saved with the progress.
    static std::shared_ptr<Dictionary> Globals;
    // "SharedData.txt": every tuning section of the game, one set per kind of thing.
    static std::shared_ptr<Dictionary> Shared;

    // Options copied from Globals (the keys are the field names with a capital first letter, except
    // "SFX", "SFXVolume" and "SaveList").
    static inline std::string scene = "Menu"; // "Menu" or "Level": what the reloaded interface opens
    static inline std::string versionNumber;  // layout of the saved data; a change discards saves
    static inline bool loadUserData = false;
    static inline std::vector<std::string> saveList; // Globals keys that are saved
    static inline bool sfx = true;
    static inline bool music = true;
    static inline float sfxVolume = 1.0f;   // 0..1
    static inline float musicVolume = 1.0f; // 0..1
    static inline std::string quality = "Simple";
    static inline int fullScreenWidth = 800;
    static inline int fullScreenHeight = 450;
    static inline int targetFrameRate = -1; // -1: the platform's own rate
    static inline bool clickLinks = true;
    static inline std::string branding = "None";
    // The player's choice of language: "English" (the branding's own file) or the name of a language file.
    static inline std::string language = "English";
    static inline std::string platform = "PC"; // "PC", "Android" or "iOS"
    static inline bool preloader = false;
    static inline bool splash = false;
    static inline bool debug = false;
    static inline bool cheats = false;

    // Run-time flags no document holds.
    static inline bool controllerUseDetected = false;
    static inline bool muteAllSound = false; // both sfx and music are off
    static inline bool pause = false;        // set and cleared only by the level script's pause and resume
    static inline bool pausingAllowed = true;

    // Parses both documents (globals first), then copies the options and the game globals out of
    // Globals. A syntax error, a missing key or a value of the wrong type ends it with a SettingsError.
    static void Initialize(std::string_view aGlobalsText, std::string_view aSharedText);
    static const std::shared_ptr<Dictionary>& GetGlobals() { return Globals; }
    static void CopyFromGlobalsToData();
    static void CopyFromDataToGlobals();

    // Back to the state before Initialize: empty documents and the default options.
    static void Reset();
};
