/*
 * Builds the mission list one page at a time and turns clicks on it into page changes or a mission
 * start. Start picks the page of the current mission, and a routine then clears the list and adds
 * a button every tenth of a second, with its texts, target icon and result marks. Each button is
 * named after its mission number, which is how OnClick and OnButton later recognise the choice. A
 * page change restarts the routine, so currentPage must be set before ReBuildMissions is called.
 */
#include "interface/MissionSelectPanel.h"

#include "core/AudioManager.h"
#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Scripts.h"
#include "core/XLocalization.h"
#include "interface/AtlasManager.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelUtilities.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <charconv>

using platform::Log;
using platform::Ref;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(MissionSelectPanel,
                          [](auto& t)
                          {
                              t.Field("missionButtonTemplate", &MissionSelectPanel::missionButtonTemplate);
                              t.Field("missionLockedButtonTemplate",
                                      &MissionSelectPanel::missionLockedButtonTemplate);
                              t.Field("missionList", &MissionSelectPanel::missionList);
                              t.Field("missionSelectBackButton",
                                      &MissionSelectPanel::missionSelectBackButton);
                              t.Field("previousPageButton", &MissionSelectPanel::previousPageButton);
                              t.Field("nextPageButton", &MissionSelectPanel::nextPageButton);
                              t.Field("currentPage", &MissionSelectPanel::currentPage);
                              t.Field("totalPages", &MissionSelectPanel::totalPages);
                          });

namespace
{
using panel::PlaySFX;
using panel::SetShown;

// Does nothing when the child or its Text is missing, so the open and locked templates need not
// have the same children.
void SetChildText(SceneObject* anObject, const char* aChild, const std::string& aText)
{
    if (SceneObject* child = anObject->FindChild(aChild))
        if (auto* text = child->GetComponent<platform::Text>())
            text->text = aText;
}

void ShowChild(SceneObject* anObject, const char* aChild, bool aState)
{
    if (SceneObject* child = anObject->FindChild(aChild))
        child->SetActive(aState);
}
} // namespace

void MissionSelectPanel::Start()
{
    // The limits assume ten missions a page, as does the two-by-five layout below; a different
    // page size means changing all of them together.
    currentPage = GameData::mission >= 21 ? 3 : GameData::mission >= 11 ? 2 : 1;
    ReBuildMissions();
}

void MissionSelectPanel::ReBuildMissions()
{
    // Turning the page during a build would otherwise leave two routines filling the same list.
    StopRoutine("MissionSelectPanelSequence");
    StartRoutine(MissionSelectPanelSequence(), "MissionSelectPanelSequence");
}

platform::Routine MissionSelectPanel::MissionSelectPanelSequence()
{
    Log::Info("MissionSelectPanelSequence started on page: " + std::to_string(currentPage));
    // The page and back buttons stay hidden until the list is complete and are shown again at the
    // end. If the list or a template is unassigned they stay hidden.
    SetShown(nextPageButton, false);
    SetShown(previousPageButton, false);
    SetShown(missionSelectBackButton, false);
    SceneObject* list = missionList.Get();
    if (list == nullptr || !missionButtonTemplate || !missionLockedButtonTemplate)
        co_return;
    for (const auto& child : list->Children())
        platform::Destroy(child.get());

    for (int i = 0; i < kMissionsPerPage; ++i)
    {
        // Mission numbers start at 1 and run on across pages: with ten a page, the first button of
        // page 2 is 0 + 10 * 1 + 1 = 11.
        const int n = i + kMissionsPerPage * (currentPage - 1) + 1;
        const int row = i < 5 ? i : i - 5;
        const bool locked = GameData::unlockedMissions < n;
        const SceneObject& original = locked ? *missionLockedButtonTemplate : *missionButtonTemplate;
        SceneObject* button = platform::Instantiate(original, list, false);
        // OnButton parses this name back into the mission number, so it must be the plain number
        // and nothing else.
        button->name = std::to_string(n);
        button->SetActive(true);
        button->GetTransform()->localScale = platform::Vector3(0.8f, 0.8f, 0.8f);
        if (auto* rect = button->GetComponent<platform::RectTransform>())
            rect->SetAnchoredPosition(platform::Vector2(i < 5 ? -190.0f : 190.0f, 150.0f - 83.0f * row));

        const std::string mission = "Mission" + std::to_string(n);
        SetChildText(button, "Number", std::to_string(n));
        SetChildText(button, "Header", XLocalization::Get(mission + "HeaderText"));
        SetChildText(button, "Description",
                     XLocalization::Get(locked ? std::string("MissionLockedDescriptionText")
                                               : mission + "DescriptionText"));
        MissionData missionData;
        // Needs an entry in "Missions" for every number on the page, locked ones included, since
        // the target icon is set for them too.
        GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Missions").d()->At(mission).d(),
                                                       missionData);
        if (SceneObject* targetIcon = button->FindChild("Target"))
            if (auto* image = targetIcon->GetComponent<platform::Image>())
                image->SetSprite(AtlasManager::drovik2TargetsAtlas.Get(missionData.target));
        // Marks the newest unlocked mission; the mark is taken away again below if a record of
        // that mission exists.
        ShowChild(button, "New", n == GameData::unlockedMissions);
        // The result marks start hidden, so a mission without a record shows none of them whatever
        // state the template is in.
        for (const char* mark : {"Check", "Trophy", "Timer", "HiddenPackage"})
            ShowChild(button, mark, false);
        if (const std::shared_ptr<MissionData> p = MissionManager::GetMissionByID(n))
        {
            // Check and Trophy exclude each other: a completed mission whose total equals the
            // target score gets the trophy, and one point less gets the check.
            ShowChild(button, "Check", p->completed && p->totalScore < p->targetScore);
            ShowChild(button, "Trophy", p->completed && p->targetScore <= p->totalScore);
            ShowChild(button, "Timer", p->completed && p->totalTime <= p->targetTime);
            // Unlike the other marks, this one does not require the mission to be completed.
            ShowChild(button, "HiddenPackage", p->hiddenPackage);
            ShowChild(button, "New", false);
            Log::Info("Mission " + std::to_string(p->mission) + ": " + std::to_string(p->score) + " / " +
                      std::to_string(p->targetScore) + ", " + std::to_string(p->totalTime) + " / " +
                      std::to_string(p->targetTime) + ", " + (p->hiddenPackage ? "True" : "False"));
        }
        PlaySFX("Interface/Toggle");
        // Spaces the buttons out so they appear one after another, and is the point at which a
        // page change can stop the build.
        co_await platform::WaitForSeconds{0.1f};
    }

    SetShown(nextPageButton, currentPage < totalPages);
    SetShown(previousPageButton, currentPage != 1);
    SetShown(missionSelectBackButton, true);
    // The current mission may be on another page, in which case nothing is found and the back
    // button takes the selection.
    SceneObject* remembered = list->FindChild(std::to_string(GameData::mission));
    // A button from the previous build can carry the same number, and one about to be destroyed
    // must not receive the selection.
    if (remembered != nullptr && remembered->IsPendingDestroy())
        remembered = nullptr;
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->SetSelectedObject(remembered != nullptr ? remembered
                                                                          : missionSelectBackButton.Get());
    Log::Info("MissionSelectPanelSequence done!");
}

void MissionSelectPanel::OnButton(const std::string& aButtonName)
{
    if (aButtonName == "NextPageButton")
    {
        // Clamped, so a press on the last page rebuilds that page instead of running past it; the
        // previous button stops at 1 in the same way.
        currentPage = std::min(currentPage + 1, totalPages);
        ReBuildMissions();
        PlaySFX("Interface/Select");
        return;
    }
    if (aButtonName == "PreviousPageButton")
    {
        currentPage = std::max(currentPage - 1, 1);
        ReBuildMissions();
        PlaySFX("Interface/Select");
        return;
    }
    if (aButtonName.empty())
    {
        Log::Info("MissionSelectPanel OnButton cannot find button name!");
        return;
    }
    // Names of other interface buttons end here without a message, before the attempt to read a
    // number.
    if (aButtonName.find("Button") != std::string::npos)
        return;
    // Any other name is a mission's number; a name that is not one, or a locked mission, starts nothing.
    int number = 0;
    const auto [end, error] =
        std::from_chars(aButtonName.data(), aButtonName.data() + aButtonName.size(), number);
    // The whole name has to be digits: "12a" stops parsing before the end and is refused, as are a
    // number too large for an int, zero and missions not yet unlocked.
    if (error != std::errc() || end != aButtonName.data() + aButtonName.size() || number < 1 ||
        number > GameData::unlockedMissions)
        return;
    // Stored before EndMenu is called, so that code reached from there already sees the chosen
    // mission.
    GameData::mission = number;
    if (Scripts::interfaceScript)
        Scripts::interfaceScript->EndMenu();
    PlaySFX("Interface/Select");
    PlaySFX("Interface/StartGame");
}

void MissionSelectPanel::OnClick(SceneObject* aClickObject)
{
    // A click on nothing becomes an empty name, which OnButton logs and ignores.
    OnButton(aClickObject != nullptr ? aClickObject->name : std::string());
}
