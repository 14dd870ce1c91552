/*
 * Runs the loading scene from its first check to the switch to "Game". Awake sends the player to
 * "StartUp" if that object is absent, otherwise it finds the preloader's parts and hides the
 * panel. Start then either loads "Game" at once or hooks up the buttons and starts the timed
 * sequence. The parts are kept as Refs that may be empty, and the small pSet helpers skip an empty
 * one, so an incomplete panel loses visuals but does not stop the loading. Button clicks take a
 * separate path through OnButton and OpenURL.
 */
#include "core/LoaderScript.h"

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/Scripts.h"
#include "core/XLocalization.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "services/OutsideLink.h"

#include <fmt/format.h>

using platform::Log;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(LoaderScript,
                          [](auto& t)
                          {
                              t.Field("preloaderPanel", &LoaderScript::preloaderPanel);
                              t.Field("loadingBarFillTransform", &LoaderScript::loadingBarFillTransform);
                              t.Field("loadingBarText", &LoaderScript::loadingBarText);
                              t.Field("loadingProgress", &LoaderScript::loadingProgress);
                          });

void LoaderScript::Awake()
{
    Log::Info("[LoaderScript] Awake called");
    if (platform::FindObject("StartUp") == nullptr)
    {
        // Launched from this scene: the start-up has not run, and it will bring us back here.
        Log::Warning("[LoaderScript] Switching to StartUp scene!");
        GetSceneObject()->SetActive(false);
        platform::SceneManager::LoadScene("StartUp");
        return;
    }
    SceneObject* panel = GetSceneObject()->FindChild("PreloaderPanel");
    if (panel == nullptr)
    {
        Log::Warning(
            "[LoaderScript] No child \"PreloaderPanel\"; the loading scene runs without a preloader");
        return;
    }
    // Assigned only once the panel is found; the bar's two parts are optional and leave their Ref
    // empty when missing.
    preloaderPanel = panel;
    if (SceneObject* fill = panel->FindChild("LoadingBar/Fill"))
        loadingBarFillTransform = fill->GetTransform();
    if (SceneObject* text = panel->FindChild("LoadingBar/Text"))
        loadingBarText = text->GetComponent<platform::Text>();
    // The bar is emptied before the panel is hidden, so it starts at zero when the sequence shows
    // the panel again.
    pSetFill(0.0f);
    panel->SetActive(false);
}

void LoaderScript::Start()
{
    Log::Info("[LoaderScript] Start called");
    // Without a preloader the scene is left at once, so no button is hooked up and the panel stays
    // hidden.
    if (!Data::preloader)
    {
        platform::SceneManager::LoadScene("Game");
        return;
    }
    // Every button of the loading scene reports its own name, the hidden ones under the panel too.
    const platform::Ref<LoaderScript> self(this);
    for (platform::Button* button : GetSceneObject()->GetComponentsInChildren<platform::Button>(true))
    {
        const std::string name = button->GetSceneObject()->name;
        // Clearing first leaves the button with this one listener, so one click gives one report.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(
            [self, name]
            {
                if (LoaderScript* loader = self.Get())
                    loader->OnButton(name);
            });
    }
    StartRoutine(pLoadLevelSequence(), "LoadLevelSequence");
}

// A routine that gives control back to the engine at each co_await. Its four one-second waits make
// the preloader last at least about four seconds, even when "Game" can be loaded from the start:
// fade in, pause, full bar, fade out.
platform::Routine LoaderScript::pLoadLevelSequence()
{
    Log::Info("[LoaderScript] LoadLevelSequence started");
    if (SceneObject* panel = preloaderPanel.Get())
        panel->SetActive(true);
    pSetPanelChildActive("FadeIn", true);
    pSetBarText(XLocalization::Get("LoadingText"));
    co_await platform::WaitForSeconds{1.0f};

    pSetPanelChildActive("FadeIn", false);
    co_await platform::WaitForSeconds{1.0f};

    Log::Info("[LoaderScript] WaitForLevelStreamed....");
    const int game = platform::ProjectSettings::SceneBuildIndex("Game");
    // Asked again once per frame; without the wait inside, the loop would block the frame it runs
    // in.
    while (!platform::SceneManager::CanLoadScene(game))
    {
        // Scenes are never streamed here, so there is no partial progress to show.
        loadingProgress = 0.0f;
        pSetFill(loadingProgress);
        co_await platform::NextFrame{};
    }

    // Reached only when "Game" can be loaded, so the full bar and the done text are true from here
    // on.
    pSetBarText(XLocalization::Get("LoadingDoneText"));
    loadingProgress = 1.0f;
    pSetFill(1.0f);
    co_await platform::WaitForSeconds{1.0f};

    pSetPanelChildActive("FadeOut", true);
    co_await platform::WaitForSeconds{1.0f};

    Log::Info("[LoaderScript] LoadLevel...");
    platform::SceneManager::LoadScene("Game");
}

void LoaderScript::OnButton(const std::string& aName)
{
    Log::Info("[LoaderScript] OnButton received: " + aName);
    // Buttons are told apart by the name of their scene object, so renaming that object in the
    // scene disconnects the link. Other names are only logged.
    if (aName == "BrandingButton")
    {
        OpenURL("BrandingURL");
        // The sound does not depend on whether OpenURL went through; it needs only an audio
        // manager to be present.
        if (Scripts::audioManager)
            Scripts::audioManager->PlaySFX("Interface/Select");
    }
}

// Forwards to the overload above by the object's name; null is ignored.
void LoaderScript::OnButton(SceneObject* aButton)
{
    if (aButton != nullptr)
        OnButton(aButton->name);
}

void LoaderScript::OpenURL(const std::string& anAddress)
{
    if (!Data::clickLinks)
    {
        Log::Info("[LoaderScript] OpenURL called. Globals ClickLinks was false!");
        return;
    }
    // The dot decides: "BrandingURL" has none and is looked up as a key, while a text such as
    // "example.com" is used as it stands. The check below therefore sees the final address, after
    // translation.
    const std::string address =
        anAddress.find('.') == std::string::npos ? XLocalization::Get(anAddress) : anAddress;
    // A translation or settings text must not be able to open anything but a web page.
    if (!OutsideLink::Allow("LoaderScript", address))
        return;
    Log::Info("[LoaderScript] OpenURL called,  evaluate: " + OpenWindowScript(address));
    // Phones do nothing more; elsewhere the platform hands the link on (a web host runs the script).
    if (!platform::Application::IsMobile() && Data::platform != "iOS" && Data::platform != "Android")
        platform::Application::OpenURL(address);
}

// Builds the literal byte by byte, escaping whatever could end the string or the line. For
// example, a"b becomes a\"b, and & becomes \x26.
std::string LoaderScript::OpenWindowScript(const std::string& anAddress)
{
    std::string literal;
    // Room for the address plus a few escapes; the string still grows if more are needed.
    literal.reserve(anAddress.size() + 8);
    for (std::size_t i = 0; i < anAddress.size(); ++i)
    {
        // Unsigned matters: where char is signed, bytes from 0x80 up would be negative, pass the c
        // < 0x20 test below and be escaped as control characters, breaking UTF-8 text.
        const unsigned char c = static_cast<unsigned char>(anAddress[i]);
        switch (c)
        {
        case '\\':
            literal += "\\\\";
            break;
        case '"':
            literal += "\\\"";
            break;
        case '\'':
            literal += "\\'";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\r':
            literal += "\\r";
            break;
        case '<': // keeps "</script>" out of a page that inlines the script
        case '>':
        case '&':
            literal += fmt::format("\\x{:02X}", c);
            break;
        default:
            // Remaining control bytes become two-digit hex escapes, so a tab (0x09) turns into
            // \x09.
            if (c < 0x20 || c == 0x7F)
                literal += fmt::format("\\x{:02X}", c);
            // The line and paragraph separators (UTF-8 E2 80 A8/A9) end lines in older script engines.
            else if (c == 0xE2 && i + 2 < anAddress.size() &&
                     static_cast<unsigned char>(anAddress[i + 1]) == 0x80 &&
                     (static_cast<unsigned char>(anAddress[i + 2]) == 0xA8 ||
                      static_cast<unsigned char>(anAddress[i + 2]) == 0xA9))
            {
                // The three bytes become one escape. Adding 2 here and 1 in the loop header steps
                // past all of them; otherwise the last two would be copied as stray bytes.
                literal += static_cast<unsigned char>(anAddress[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            }
            else
                literal += static_cast<char>(c);
        }
    }
    // The literal sits in double quotes, which is why an unescaped double quote or backslash must
    // never reach this line.
    return "window.open(\"" + literal + "\", \"_blank\")";
}

void LoaderScript::pSetBarText(const std::string& aText)
{
    if (platform::Text* text = loadingBarText.Get())
        text->text = aText;
}

void LoaderScript::pSetFill(float aFill)
{
    // Only x changes, so 0.5 shows half the bar at full height.
    if (platform::Transform* fill = loadingBarFillTransform.Get())
        fill->localScale = platform::Vector3(aFill, 1.0f, 1.0f);
}

// Does nothing if the panel or the named child is missing, so a panel without fades still works.
void LoaderScript::pSetPanelChildActive(const std::string& aName, bool anActive)
{
    if (SceneObject* panel = preloaderPanel.Get())
        if (SceneObject* child = panel->FindChild(aName))
            child->SetActive(anActive);
}
