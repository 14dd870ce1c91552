#include "core/Languages.h"

#include "core/Data.h"
#include "core/XLocalization.h"
#include "platform/core/Log.h"

std::string Languages::FileFor(const std::string& aLanguage, const std::string& aBranding)
{
    // Only English has a file per branding; other languages read the same whatever the branding.
    if (!aLanguage.empty() && aLanguage != "English")
        return aLanguage;
    if (aBranding == "Quellan")
        return "English (US) Quellan";
    if (aBranding == "QuellanMobile")
        return "English (US) QuellanMobile";
    if (aBranding == "TarselAssetStore")
        return "English (US) TarselAssetStore";
    return "English (US)";
}

void Languages::Init()
{
    using platform::Log;
    Log::Info("[Languages] Init called.");
    Log::Info("[Languages] Branding is: " + Data::branding);
    const bool english = Data::language.empty() || Data::language == "English";
    if (english && Data::branding != "None" && Data::branding != "Quellan" &&
        Data::branding != "QuellanMobile" && Data::branding != "TarselAssetStore")
        Log::Warning("[Languages] Unknown branding! Using language: English (US).");
    XLocalization::language(FileFor(Data::language, Data::branding));
    // A saved language whose file this build lacks would show every text as its key.
    if (!XLocalization::localizationLoaded && !english)
    {
        Log::Warning("[Languages] No language file for " + Data::language + "; using English.");
        XLocalization::language(FileFor("English", Data::branding));
    }
    Log::Info("[Languages] Language set to: " + XLocalization::language());
}
