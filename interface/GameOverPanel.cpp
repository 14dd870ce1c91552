/*
 * Silences the game and then reveals the screen for a failed mission in three timed steps. Start
 * stops the sounds and hides every child, and one routine brings them back: the backdrop first,
 * then a comment picked at random, then the buttons. SetShown skips an empty reference, so a part
 * that was never assigned does not stop the steps after it.
 */
#include "interface/GameOverPanel.h"

#include "core/AudioManager.h"
#include "core/Scripts.h"
#include "core/XLocalization.h"
#include "interface/InterfaceScript.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

using platform::Log;
using platform::Ref;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(GameOverPanel,
                          [](auto& t)
                          {
                              t.Field("background", &GameOverPanel::background);
                              t.Field("filter", &GameOverPanel::filter);
                              t.Field("brandingButton", &GameOverPanel::brandingButton);
                              t.Field("header", &GameOverPanel::header);
                              t.Field("comment", &GameOverPanel::comment);
                              t.Field("quitButton", &GameOverPanel::quitButton);
                              t.Field("retryButton", &GameOverPanel::retryButton);
                          });

namespace
{
void SetShown(const Ref<SceneObject>& anObject, bool aState)
{
    if (SceneObject* object = anObject.Get())
        object->SetActive(aState);
}
} // namespace

void GameOverPanel::Start()
{
    if (Scripts::audioManager)
    {
        Scripts::audioManager->StopAllSFX();
        Scripts::audioManager->StopAllMusic();
    }
    // Hides the children and not the panel's own object, and does so before the routine starts;
    // afterwards it could hide what the routine had just shown.
    for (const auto& child : GetSceneObject()->Children())
        child->SetActive(false);
    StartRoutine(GameOverPanelSequence(), "GameOverPanelSequence");
}

platform::Routine GameOverPanel::GameOverPanelSequence()
{
    Log::Info("GameOverPanelSequence started");
    SetShown(background, true);
    SetShown(header, true);
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX("Interface/GameOver");
    co_await platform::WaitForSeconds{1.5f};
    SetShown(comment, true);
    if (comment)
        if (auto* text = comment->GetComponent<platform::Text>())
            text->text = XLocalization::Get("GameOverComment" +
                                            std::to_string(platform::Random::Range(1, 5)) + "Text");
    if (Scripts::audioManager)
        Scripts::audioManager->PlaySFX("Interface/UnEquip");
    // Added to the 1.5 seconds before the comment, this brings the buttons 2.5 seconds after the
    // header.
    co_await platform::WaitForSeconds{1.0f};
    SetShown(brandingButton, true);
    SetShown(quitButton, true);
    SetShown(retryButton, true);
    // Comes after retryButton is shown. Without an interface script the buttons still appear, with
    // no selection made from here.
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->SetSelectedObject(retryButton.Get());
    // An interstitial advertisement is shown here once the advertising component exists.
    Log::Info("GameOverPanelSequence ended");
}
