/*
 * Three components share one helper and differ only in the language-table key that each hands to
 * it on starting.
 */
#include "interface/IntroCreditsText.h"

#include "core/XLocalization.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <string>

DROVIK_REGISTER_COMPONENT(VelmoraPresentsText, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(VelmoraCreditsText, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(VelmoraSmallPrint, DROVIK_NO_FIELDS);

namespace
{
void FillOnce(platform::Behaviour& aComponent, const std::string& aKey)
{
    // An object with no Text component is passed over silently, and its key is not looked up
    // either.
    if (auto* text = aComponent.GetSceneObject()->GetComponent<platform::Text>())
        text->text = XLocalization::Get(aKey);
}
} // namespace

void VelmoraPresentsText::Start()
{
    FillOnce(*this, "VelmoraPresentsText");
}

void VelmoraCreditsText::Start()
{
    FillOnce(*this, "VelmoraCreditsText");
}

void VelmoraSmallPrint::Start()
{
    FillOnce(*this, "VelmoraSmallPrint");
}
