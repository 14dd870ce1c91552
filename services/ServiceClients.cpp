/*
 * Owns the two process-wide clients and makes the local ones when first asked, with schedules read
 * from the shared settings. Use replaces a client and Reset drops both, so a reference obtained
 * earlier is no longer valid after either. Local schedules are optional and fall back to defaults,
 * while deployment settings are required.
 */
#include "services/ServiceClients.h"

#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameErrors.h"
#include "services/LocalAdvertisingClient.h"
#include "services/LocalSocialNetworkClient.h"

namespace
{
std::unique_ptr<AdvertisingClient> gAdvertising;
std::unique_ptr<SocialNetworkClient> gSocialNetwork;

// The local client's entry of a section, or none when the settings do not give one.
const Dictionary* LocalEntry(const std::string& aSection)
{
    // Missing settings are not an error here: the client is then made with its default schedule.
    // The pointer returned is not an owner and is meant for immediate use.
    if (!Data::Shared)
        return nullptr;
    const DicEntry* section = Data::Shared->Find(aSection);
    if (section == nullptr || section->type != DicEntry::EntryType::DICT)
        return nullptr;
    const DicEntry* entry = section->d()->Find("LocalClient");
    if (entry == nullptr || entry->type != DicEntry::EntryType::DICT)
        return nullptr;
    return entry->d().get();
}

void Read(const Dictionary& anEntry, const char* aKey, float& aValue)
{
    // A missing key leaves aValue alone, so loadSeconds, for one, keeps its default of 1.0. The
    // type of the field picks the overload.
    if (const DicEntry* value = anEntry.Find(aKey))
        aValue = value->f();
}

void Read(const Dictionary& anEntry, const char* aKey, bool& aValue)
{
    if (const DicEntry* value = anEntry.Find(aKey))
        aValue = value->b();
}
} // namespace

AdvertisingClient& ServiceClients::Advertising()
{
    // The settings are read only when the client is made. One made before they are loaded keeps
    // the default schedule until Use or Reset removes it.
    if (!gAdvertising)
    {
        LocalAdvertisingClient::Schedule schedule;
        if (const Dictionary* entry = LocalEntry("Advertising"))
        {
            Read(*entry, "loadSeconds", schedule.loadSeconds);
            Read(*entry, "showSeconds", schedule.showSeconds);
            Read(*entry, "failLoads", schedule.failLoads);
        }
        gAdvertising = std::make_unique<LocalAdvertisingClient>(schedule);
    }
    return *gAdvertising;
}

SocialNetworkClient& ServiceClients::SocialNetwork()
{
    if (!gSocialNetwork)
    {
        LocalSocialNetworkClient::Schedule schedule;
        if (const Dictionary* entry = LocalEntry("SocialNetwork"))
        {
            Read(*entry, "initializeSeconds", schedule.initializeSeconds);
            Read(*entry, "failInitialize", schedule.failInitialize);
            Read(*entry, "overlayAfterSeconds", schedule.overlayAfterSeconds);
            Read(*entry, "overlaySeconds", schedule.overlaySeconds);
        }
        gSocialNetwork = std::make_unique<LocalSocialNetworkClient>(schedule);
    }
    return *gSocialNetwork;
}

void ServiceClients::Use(std::unique_ptr<AdvertisingClient> aClient)
{
    // The former client is destroyed here. Passing null makes the next Advertising call create a
    // local client again.
    gAdvertising = std::move(aClient);
}

void ServiceClients::Use(std::unique_ptr<SocialNetworkClient> aClient)
{
    gSocialNetwork = std::move(aClient);
}

void ServiceClients::Reset()
{
    gAdvertising.reset();
    gSocialNetwork.reset();
}

std::string ServiceClients::Deployment(const std::string& aSection, const std::string& anEntry,
                                       const std::string& aKey)
{
    // A required value has no default to fall back on, so missing settings throw here, where
    // LocalEntry returns none.
    if (!Data::Shared)
        throw SettingsError("The shared settings are not loaded");
    return Data::Shared->At(aSection).d()->At(anEntry).d()->At(aKey).s();
}
