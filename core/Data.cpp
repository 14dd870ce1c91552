/*
 * Moves the application-wide options between the parsed globals document and typed static fields,
 * so other code reads plain values instead of looking up keys. Initialize parses both texts, lets
 * GameData take its reference to the new globals, then copies values out; CopyFromDataToGlobals is
 * the way back and writes into the same dictionary. Both copies end by calling GameData's
 * counterpart, so the two classes stay in step.
 */
#include "core/Data.h"

#include "core/GameData.h"
#include "core/TextLoader.h"

std::shared_ptr<Dictionary> Data::Globals = std::make_shared<Dictionary>();
std::shared_ptr<Dictionary> Data::Shared = std::make_shared<Dictionary>();

namespace
{
// Throws a SettingsError if the entry is not a list or an element is not a string.
std::vector<std::string> StringsOf(const DicEntry& aList)
{
    std::vector<std::string> strings;
    for (const DicEntry& element : *aList.l())
        strings.push_back(element.s());
    return strings;
}

// Refills the existing list rather than installing a new one, so copies of the entry, which share
// the list, see the new contents.
void WriteStrings(DicEntry& aList, const std::vector<std::string>& aStrings)
{
    DicEntry::List& list = *aList.l();
    list.clear();
    for (const std::string& text : aStrings)
        list.emplace_back(text);
}
} // namespace

void Data::Initialize(std::string_view aGlobalsText, std::string_view aSharedText)
{
    Globals = std::make_shared<Dictionary>();
    Shared = std::make_shared<Dictionary>();
    TextLoader::LoadText(aGlobalsText, *Globals);
    TextLoader::LoadText(aSharedText, *Shared);
    // Has to follow the replacement of Globals and precede the copy: GameData keeps its own
    // pointer and reads through it.
    GameData::Init();
    CopyFromGlobalsToData();
}

// A missing key or wrong type throws part-way, and the fields assigned before it keep their new
// values.
void Data::CopyFromGlobalsToData()
{
    const Dictionary& g = *Globals;
    scene = g.At("Scene").s();
    versionNumber = g.At("VersionNumber").s();
    loadUserData = g.At("LoadUserData").b();
    saveList = StringsOf(g.At("SaveList"));
    sfx = g.At("SFX").b();
    music = g.At("Music").b();
    sfxVolume = g.At("SFXVolume").f();
    musicVolume = g.At("MusicVolume").f();
    quality = g.At("Quality").s();
    fullScreenWidth = g.At("FullScreenWidth").i();
    fullScreenHeight = g.At("FullScreenHeight").i();
    targetFrameRate = g.At("TargetFrameRate").i();
    clickLinks = g.At("ClickLinks").b();
    branding = g.At("Branding").s();
    language = g.At("Language").s();
    platform = g.At("Platform").s();
    preloader = g.At("Preloader").b();
    splash = g.At("Splash").b();
    debug = g.At("Debug").b();
    cheats = g.At("Cheats").b();
    // Derived rather than stored, so the way back does not write it. With sfx false and music true
    // it is false.
    muteAllSound = !sfx && !music;
    GameData::CopyFromGlobalsToGameData();
}

// Expects a loaded document, since the keys are looked up and not created.
void Data::CopyFromDataToGlobals()
{
    Dictionary& g = *Globals;
    g.At("Scene").s(scene);
    g.At("VersionNumber").s(versionNumber);
    g.At("LoadUserData").b(loadUserData);
    WriteStrings(g.At("SaveList"), saveList);
    g.At("SFX").b(sfx);
    g.At("Music").b(music);
    g.At("SFXVolume").f(sfxVolume);
    g.At("MusicVolume").f(musicVolume);
    g.At("Quality").s(quality);
    g.At("FullScreenWidth").i(fullScreenWidth);
    g.At("FullScreenHeight").i(fullScreenHeight);
    g.At("TargetFrameRate").i(targetFrameRate);
    g.At("ClickLinks").b(clickLinks);
    g.At("Branding").s(branding);
    g.At("Language").s(language);
    g.At("Platform").s(platform);
    g.At("Preloader").b(preloader);
    g.At("Splash").b(splash);
    g.At("Debug").b(debug);
    g.At("Cheats").b(cheats);
    GameData::CopyFromGameDataToGlobals();
}

// GameData's own reference to the old globals is not touched here; GameData::Reset releases it.
void Data::Reset()
{
    Globals = std::make_shared<Dictionary>();
    Shared = std::make_shared<Dictionary>();
    scene = "Menu";
    versionNumber.clear();
    loadUserData = false;
    saveList.clear();
    sfx = true;
    music = true;
    sfxVolume = 1.0f;
    musicVolume = 1.0f;
    quality = "Simple";
    fullScreenWidth = 800;
    fullScreenHeight = 450;
    targetFrameRate = -1;
    clickLinks = true;
    branding = "None";
    language = "English";
    platform = "PC";
    preloader = false;
    splash = false;
    debug = false;
    cheats = false;
    controllerUseDetected = false;
    muteAllSound = false;
    pause = false;
    pausingAllowed = true;
}
