/*
 * Runs the results screen as one timed sequence that uncovers the panel's parts step by step:
 * header, comment, score, time, goals, cash and finally the buttons. Start silences the game,
 * hides the children and launches the routine, which waits for a nested one to reveal the three
 * goals. The figures come from the current mission and GameData; a new highscore is stored on the
 * way and user data is saved at the end. UpdateCash stands apart and refreshes the cash line on
 * demand.
 */
#include "interface/ResultsPanel.h"

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "core/UserData.h"
#include "core/XLocalization.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelUtilities.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

using platform::Log;
using platform::Ref;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(ResultsPanel,
                          [](auto& t)
                          {
                              t.Field("filter", &ResultsPanel::filter);
                              t.Field("brandingButton", &ResultsPanel::brandingButton);
                              t.Field("cash", &ResultsPanel::cash);
                              t.Field("time", &ResultsPanel::time);
                              t.Field("header", &ResultsPanel::header);
                              t.Field("comment", &ResultsPanel::comment);
                              t.Field("score", &ResultsPanel::score);
                              t.Field("newHighscore", &ResultsPanel::newHighscore);
                              t.Field("quitButton", &ResultsPanel::quitButton);
                              t.Field("continueButton", &ResultsPanel::continueButton);
                              t.Field("submitButton", &ResultsPanel::submitButton);
                              t.Field("endGameButton", &ResultsPanel::endGameButton);
                              t.Field("progress", &ResultsPanel::progress);
                          });

namespace
{
using panel::PlaySFX;
using panel::SetShown;

void SetText(SceneObject* anObject, const std::string& aText)
{
    if (anObject != nullptr)
        if (auto* text = anObject->GetComponent<platform::Text>())
            text->text = aText;
}

void SetChildText(const Ref<SceneObject>& anObject, const char* aChild, const std::string& aText)
{
    if (anObject)
        SetText(anObject->FindChild(aChild), aText);
}

// Sets one goal row to its outcome: white text and the "Icon" child when met, grey text and the
// "Circle" child when missed. A missing row or child is skipped, so a layout may leave some out.
void RevealRow(SceneObject* aProgress, const char* aRow, bool aMet, const std::string& aText)
{
    SceneObject* row = aProgress->FindChild(aRow);
    if (row == nullptr)
        return;
    row->SetActive(true);
    if (SceneObject* text = row->FindChild("Text"))
    {
        SetText(text, aText);
        if (auto* label = text->GetComponent<platform::Text>())
            label->color =
                aMet ? platform::Color(1.0f, 1.0f, 1.0f, 1.0f) : platform::Color(0.5f, 0.5f, 0.5f, 1.0f);
    }
    if (SceneObject* icon = row->FindChild("Icon"))
        icon->SetActive(aMet);
    if (SceneObject* circle = row->FindChild("Circle"))
        circle->SetActive(!aMet);
}

std::string CashText()
{
    return fmt::format("${}", GenericFunctionsScript::AddSeparatorInInt(GameData::cash, ","));
}

// There is no fallback here, so the shared data has to hold this entry before the panel starts.
float MusicVolume()
{
    return Data::Shared->At("Misc").d()->At("MusicVolume").f();
}
} // namespace

void ResultsPanel::Start()
{
    if (Scripts::audioManager)
    {
        Scripts::audioManager->StopAllSFX();
        Scripts::audioManager->StopAllMusic();
    }
    // Everything is hidden before the routine starts, because the sequence works by switching
    // parts on one at a time.
    for (const auto& child : GetSceneObject()->Children())
        child->SetActive(false);
    StartRoutine(ResultsPanelSequence(), "ResultsPanelSequence");
}

platform::Routine ResultsPanel::ResultsPanelSequence()
{
    using platform::WaitForSeconds;
    // Holding its own pointer keeps this mission's data alive and unchanged in identity across the
    // waits, even if the manager moves on to another mission.
    const std::shared_ptr<MissionData> mission = MissionManager::missionData;
    Log::Info("[ResultsPanel] ResultsPanelSequence started");
    SetShown(filter, true);
    SetShown(header, true);
    PlaySFX("Interface/Results");
    if (Scripts::audioManager)
        Scripts::audioManager->PlayMusic("Results", MusicVolume(), 1);
    co_await WaitForSeconds{1.5f};

    SetShown(comment, true);
    // The random number becomes part of the text key: 3 gives "ResultsComment3Text".
    SetText(comment.Get(),
            XLocalization::Get("ResultsComment" + std::to_string(platform::Random::Range(1, 5)) + "Text"));
    PlaySFX("Interface/Achievement");
    co_await WaitForSeconds{1.0f};

    SetShown(score, true);
    // The line shows the mission's own score, while the highscore check and the score goal use
    // totalScore. Without a mission it shows 0.
    SetChildText(score, "ScoreValue", std::to_string(mission ? mission->score : 0));
    PlaySFX("Interface/ScoreLarge");
    // Only a strictly higher total counts: with a highscore of 5000, a run of 5000 changes nothing
    // and 5001 replaces it. The extra pause and the banner belong to this case alone.
    if (mission && GameData::highscore < mission->totalScore)
    {
        // The best completed score, which is never below this run's: a highscore must not fall.
        GameData::highscore = mission->totalScore;
        co_await WaitForSeconds{1.0f};
        SetShown(newHighscore, true);
        PlaySFX("Interface/HighScore");
    }

    SetShown(time, true);
    SetChildText(time, "Value", GenericFunctionsScript::ConvertTimeToStringMSS(mission ? mission->time : 0));
    co_await WaitForSeconds{1.0f};

    // Awaited, not started alongside, so the cash line appears after the last goal row.
    co_await CheckProgressSequence();

    SetShown(cash, true);
    SetChildText(cash, "CashValue", CashText());
    PlaySFX("Interface/Buy");
    co_await WaitForSeconds{1.0f};

    SetShown(brandingButton, true);
    SetShown(submitButton, false);
    // On a touch device the rewarded video is offered here (or an interstitial shown) once the
    // advertising component exists.
    const bool last = mission && mission->mission == GameData::loopMissionsAt;
    // After the mission numbered loopMissionsAt the end-game button replaces quit and continue.
    // With no mission data this counts as an ordinary mission.
    SetShown(quitButton, !last);
    SetShown(continueButton, !last);
    SetShown(endGameButton, last);
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->SetSelectedObject(continueButton.Get());
    // Comes after the highscore update above, so the saved data can include it; a sequence stopped
    // early does not reach this save.
    UserData::Save();
    Log::Info("[ResultsPanel] ResultsPanelSequence ended");
}

// Returns at once, without any wait, when the progress object or the mission is missing; the
// caller then goes straight on to the cash line.
platform::Routine ResultsPanel::CheckProgressSequence()
{
    using platform::WaitForSeconds;
    SceneObject* rows = progress.Get();
    const std::shared_ptr<MissionData> p = MissionManager::missionData;
    if (rows == nullptr || !p)
        co_return;
    rows->SetActive(true);
    // The rows are switched off again one by one because the parent has just been shown; RevealRow
    // turns each back on in its turn.
    for (const auto& row : rows->Children())
        row->SetActive(false);
    co_await WaitForSeconds{1.0f};

    // A met goal is revealed after a short pause, a missed one at once.
    const bool scoreMet = p->totalScore >= p->targetScore;
    // Reaching the target exactly is enough: a total of 3000 against a target of 3000 is met, 2999
    // is missed.
    if (scoreMet)
        co_await WaitForSeconds{0.5f};
    RevealRow(rows, "TargetScore", scoreMet,
              XLocalization::Get(scoreMet ? "BeatScoreSuccesText" : "BeatScoreFailureText"));
    PlaySFX("Interface/Trophy");

    // Here lower is better and a tie still counts: with a target of 90, a total of 90 is met and
    // 91 is missed.
    const bool timeMet = p->targetTime >= p->totalTime;
    if (timeMet)
        co_await WaitForSeconds{0.5f};
    RevealRow(rows, "TargetTime", timeMet,
              XLocalization::Get(timeMet ? "BeatTimeSuccesText" : "BeatTimeFailureText"));
    if (timeMet)
        PlaySFX("Interface/Trophy");

    const bool found = p->hiddenPackage;
    if (found)
        co_await WaitForSeconds{0.5f};
    RevealRow(rows, "HiddenPackage", found,
              XLocalization::Get(found ? "FindPackageSuccesText" : "FindPackageFailureText"));
    PlaySFX("Interface/Trophy");
}

// Reads GameData::cash at the moment of the call, so the amount has to be changed first. It shows
// the line even if the sequence has not reached it yet.
void ResultsPanel::UpdateCash()
{
    SetShown(cash, true);
    SetChildText(cash, "CashValue", CashText());
    PlaySFX("Interface/Buy");
}
