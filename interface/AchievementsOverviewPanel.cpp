/*
 * Fills the medals panel through a timed routine: enabling the panel restarts the routine, which
 * empties the holder, adds ten entries from the template, then walks them again to set their
 * icons. The second pass finds entries by the names the first gave them, so both must build the
 * same string. Texts come from the localization table, progress and obtained state from the medals
 * manager, and sprites from the atlas taken in Awake. Separately, Update turns a released Escape
 * key into a press of the back button.
 */
#include "interface/AchievementsOverviewPanel.h"

#include "core/Scripts.h"
#include "core/XLocalization.h"
#include "interface/InterfaceScript.h"
#include "interface/PanelUtilities.h"
#include "missions/MedalsBaseManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

using platform::Log;
using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(AchievementsOverviewPanel,
                          [](auto& t)
                          {
                              t.Field("achievementTemplate", &AchievementsOverviewPanel::achievementTemplate);
                              t.Field("achievementsOverview",
                                      &AchievementsOverviewPanel::achievementsOverview);
                              t.Field("achievementsBackButton",
                                      &AchievementsOverviewPanel::achievementsBackButton);
                          });

namespace
{
// A child that is absent or has no Text is skipped silently, so a template may leave out any of
// the labels.
void SetChildText(SceneObject* anObject, const char* aChild, const std::string& aText)
{
    if (SceneObject* child = anObject->FindChild(aChild))
        if (auto* text = child->GetComponent<platform::Text>())
            text->text = aText;
}
} // namespace

void AchievementsOverviewPanel::Awake()
{
    // Copies the atlas as it stands now, so AtlasManager::Initialize must have run before; sheets
    // loaded later would not reach this panel.
    drovik2AchievementsAtlas = AtlasManager::drovik2AchievementsAtlas;
}

void AchievementsOverviewPanel::OnEnable()
{
    ReBuildAchievements();
}

void AchievementsOverviewPanel::ReBuildAchievements()
{
    // Stopping the routine by name first keeps two runs from overlapping when the panel is shown
    // again midway; both would add entries to the same holder.
    StopRoutine("AchievementsOverviewPanelSequence");
    StartRoutine(AchievementsOverviewPanelSequence(), "AchievementsOverviewPanelSequence");
}

void AchievementsOverviewPanel::Update()
{
    if (platform::Input::GetKeyUp(platform::KeyCode::Escape) && Scripts::interfaceScript)
        Scripts::interfaceScript->OnButton(achievementsBackButton.Get());
}

platform::Routine AchievementsOverviewPanel::AchievementsOverviewPanelSequence()
{
    using platform::WaitForSeconds;
    Log::Info("AchievementsOverviewPanelSequence started!");
    SceneObject* holder = achievementsOverview.Get();
    // Without a holder or a template the routine ends here, before it has removed anything.
    if (holder == nullptr || !achievementTemplate)
        co_return;
    for (const auto& child : holder->Children())
        platform::Destroy(child.get());
    MedalsBaseManager* medals = Scripts::medalsManager.get();

    for (int i = 0; i < 10; ++i)
    {
        const int m = i + 1;
        // Medals 1 to 5 go to the column at x = -190 and 6 to 10 to the one at x = 190, with y
        // falling by 80 a row: i = 7 gives row 2, so (190, -10).
        const int row = i < 5 ? i : i - 5;
        SceneObject* entry = platform::Instantiate(*achievementTemplate, holder, false);
        entry->SetActive(true);
        entry->GetTransform()->localScale = platform::Vector3::one;
        if (auto* rect = entry->GetComponent<platform::RectTransform>())
            rect->SetAnchoredPosition(platform::Vector2(i < 5 ? -190.0f : 190.0f, 150.0f - 80.0f * row));
        const std::string medal = "Achievement" + std::to_string(m);
        entry->name = medal;
        SetChildText(entry, "Header", XLocalization::Get(medal + "HeaderText"));
        SetChildText(entry, "Description", XLocalization::Get(medal + "DescriptionText"));
        SetChildText(entry, "Progress",
                     XLocalization::Get("AchievementProgressText") + ": " +
                         (medals != nullptr ? medals->GetMedalProgression(m) : std::string()));
        panel::PlaySFX("Interface/Toggle");
        co_await WaitForSeconds{0.1f};
    }
    co_await WaitForSeconds{0.1f};

    for (int m = 1; m <= 10; ++m)
    {
        const std::string medal = "Achievement" + std::to_string(m);
        SceneObject* entry = holder->FindChild(medal);
        SceneObject* icon = entry != nullptr ? entry->FindChild("Icon") : nullptr;
        if (auto* image = icon != nullptr ? icon->GetComponent<platform::Image>() : nullptr)
        {
            image->SetSprite(drovik2AchievementsAtlas.Get(medal));
            const bool obtained = medals != nullptr && medals->IsMedalObtained(m);
            if (obtained)
            {
                Log::Info("Achievement was obtained! Hurray! Number: " + std::to_string(m) +
                          " game object name: " + entry->name);
                panel::PlaySFX("Interface/Achievement");
            }
            // The sprite is set either way, but the image is enabled only for an obtained medal;
            // with no medals manager every icon handled here is disabled.
            image->SetEnabled(obtained);
        }
        co_await WaitForSeconds{0.1f};
    }
    Log::Info("AchievementsOverviewPanelSequence done!");
}
