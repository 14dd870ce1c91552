/*
 * Plays the closing screen as a timed sequence: Start silences the audio, hides the panel's
 * children and starts EndGameSequence, which shows them step by step with waits between. Partway
 * through, that routine starts CommentSequence, which cycles through five comments for as long as
 * it is left running. Unset objects and absent managers are skipped, so the rest of the sequence
 * still plays.
 */
#include "interface/EndGamePanel.h"

#include "core/AudioManager.h"
#include "core/Scripts.h"
#include "core/XLocalization.h"
#include "interface/InterfaceScript.h"
#include "interface/XTweenAlpha.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

using platform::Log;
using platform::Ref;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(EndGamePanel,
                          [](auto& t)
                          {
                              t.Field("background", &EndGamePanel::background);
                              t.Field("brandingButton", &EndGamePanel::brandingButton);
                              t.Field("header", &EndGamePanel::header);
                              t.Field("content", &EndGamePanel::content);
                              t.Field("comment", &EndGamePanel::comment);
                              t.Field("endGameBackButton", &EndGamePanel::endGameBackButton);
                          });

namespace
{
void SetShown(const Ref<SceneObject>& anObject, bool aState)
{
    if (SceneObject* object = anObject.Get())
        object->SetActive(aState);
}
} // namespace

void EndGamePanel::Start()
{
    if (Scripts::audioManager)
    {
        Scripts::audioManager->StopAllSFX();
        Scripts::audioManager->StopAllMusic();
    }
    // Hiding has to come before the routine starts, or this loop could hide the background that
    // the routine shows first.
    for (const auto& child : GetSceneObject()->Children())
        child->SetActive(false);
    StartRoutine(EndGameSequence(), "EndGameSequence");
}

platform::Routine EndGamePanel::EndGameSequence()
{
    using platform::WaitForSeconds;
    Log::Info("[EndGamePanel] EndGameSequence started.");
    SetShown(background, true);
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->Fade("FadeInMenu");
    if (Scripts::audioManager)
        Scripts::audioManager->PlayMusic("EndGame", 1.0f, 1);
    co_await WaitForSeconds{3.0f};
    SetShown(header, true);
    co_await WaitForSeconds{3.0f};
    SetShown(content, true);
    co_await WaitForSeconds{3.0f};
    // Started alongside rather than awaited, because CommentSequence never finishes; awaiting it
    // would keep the buttons below from appearing, which they do 15 seconds in (3 + 3 + 3 + 6).
    StartRoutine(CommentSequence(), "CommentSequence");
    co_await WaitForSeconds{6.0f};
    SetShown(brandingButton, true);
    SetShown(endGameBackButton, true);
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->SetSelectedObject(endGameBackButton.Get());
}

platform::Routine EndGamePanel::CommentSequence()
{
    // k runs from 1 to 5 and wraps: 4 % 5 + 1 = 5, then 5 % 5 + 1 = 1.
    for (int k = 1;; k = k % 5 + 1)
    {
        SetShown(comment, true);
        if (SceneObject* object = comment.Get())
        {
            if (auto* text = object->GetComponent<platform::Text>())
                text->text = XLocalization::Get("EndGameComment" + std::to_string(k) + "Text");
            if (auto* fade = object->GetComponent<XTweenAlpha>())
            {
                // Off and on again makes the fade go through enabling for each comment; setting
                // true alone would leave an already enabled one as it was.
                fade->SetEnabled(false);
                fade->SetEnabled(true);
            }
        }
        co_await platform::WaitForSeconds{12.0f};
    }
}
