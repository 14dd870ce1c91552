/*
 * Drives the process-wide social network client for the game: Start initializes it with the
 * deployment settings, Update passes it the frame time, and the client's Update calls back into
 * pInitComplete and OnHideGame. The time scale is the state shared with the rest of the game, and
 * Data::pause decides who restores it after the overlay.
 */
#include "services/FacebookSDK.h"

#include "core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "services/ServiceClients.h"
#include "services/SocialNetworkClient.h"

using platform::Log;
using platform::Time;

DROVIK_REGISTER_COMPONENT(FacebookSDK, DROVIK_NO_FIELDS);

namespace
{
// Reads an optional switch from SocialNetwork/App; a missing level on the way, or no settings at
// all, gives aDefault.
bool Switch(const std::string& aKey, bool aDefault)
{
    if (!Data::Shared)
        return aDefault;
    const DicEntry* section = Data::Shared->Find("SocialNetwork");
    if (section == nullptr || section->type != DicEntry::EntryType::DICT)
        return aDefault;
    const DicEntry* app = section->d()->Find("App");
    if (app == nullptr || app->type != DicEntry::EntryType::DICT)
        return aDefault;
    const DicEntry* value = app->d()->Find(aKey);
    return value != nullptr ? value->b() : aDefault;
}
} // namespace

void FacebookSDK::Start()
{
    pAppId = ServiceClients::Deployment("SocialNetwork", "App", "appId");
    pRunning = true;
    SocialNetworkClient& client = ServiceClients::SocialNetwork();
    // The client outlives a single component, so it may be ready already; then only the activation
    // is reported.
    if (client.IsInitialized())
    {
        client.ActivateApp(pAppId);
        return;
    }
    SocialNetworkOptions options;
    options.appId = pAppId;
    options.clientToken = ServiceClients::Deployment("SocialNetwork", "App", "clientToken");
    options.cookie = Switch("cookie", options.cookie);
    options.logging = Switch("logging", options.logging);
    options.status = Switch("status", options.status);
    options.xfbml = Switch("xfbml", options.xfbml);
    options.frictionlessRequests = Switch("frictionlessRequests", options.frictionlessRequests);
    options.locale = "en_US";
    // The client stores these callbacks and may call them after this component is gone, so they
    // test a Ref instead of capturing this.
    const platform::Ref<FacebookSDK> self(this);
    options.onInitComplete = [self]
    {
        if (FacebookSDK* sdk = self.Get())
            sdk->pInitComplete();
    };
    options.onHideGame = [self](bool aGameShown)
    {
        if (FacebookSDK* sdk = self.Get())
            sdk->OnHideGame(aGameShown);
    };
    client.Initialize(options);
}

void FacebookSDK::Update()
{
    // Unscaled time is needed: the overlay sets the time scale to zero, and with scaled time the
    // client's overlay timer would stand still.
    if (pRunning)
        ServiceClients::SocialNetwork().Update(Time::UnscaledDeltaTime());
}

void FacebookSDK::pInitComplete()
{
    SocialNetworkClient& client = ServiceClients::SocialNetwork();
    if (client.IsInitialized())
        client.ActivateApp(pAppId);
    else
        Log::Warning("Failed to Initialize the Facebook SDK");
}

void FacebookSDK::OnHideGame(bool aGameShown)
{
    if (!aGameShown)
    {
        // A second cover report must not record the stopped time as the time to return to.
        if (pHidden)
            return;
        pHidden = true;
        // A game at 0.5 is stopped at 0 and goes back to 0.5 when uncovered.
        pTimeScaleBeforeOverlay = Time::TimeScale();
        Time::SetTimeScale(0.0f);
        return;
    }
    if (!pHidden)
        return;
    pHidden = false;
    // Paused while covered: the pause owns the time scale now, and its resume restores it.
    if (Data::pause)
        return;
    Time::SetTimeScale(pTimeScaleBeforeOverlay);
}
