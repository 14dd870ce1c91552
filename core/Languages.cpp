#include "core/Languages.h"

#include "core/Data.h"
#include "core/XLocalization.h"
#include "platform/core/Log.h"

#include <string>

void Languages::Init()
{
    using platform::Log;
    Log::Info("[Languages] Init called.");
    Log::Info("[Languages] Branding is: " + Data::branding);
    std::string language = "English (US)";
    if (Data::branding == "Quellan")
        language = "English (US) Quellan";
    else if (Data::branding == "QuellanMobile")
        language = "English (US) QuellanMobile";
    else if (Data::branding == "TarselAssetStore")
        language = "English (US) TarselAssetStore";
    else if (Data::branding != "None")
        Log::Warning("[Languages] Unknown branding! Using language: English (US).");
    XLocalization::language(language);
    Log::Info("[Languages] Language set to: " + XLocalization::language());
}
