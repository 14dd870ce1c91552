/*
 * Plays a social network with timers: Initialize and ShowOverlay only record a request, and Update
 * carries it out and calls the stored options' callbacks. Update handles one phase at a time,
 * first initialization, then the overlay's coming, then its going.
 */
#include "services/LocalSocialNetworkClient.h"

namespace
{
// Runs a copy, because a handler may call Initialize again after a failure and so replace the
// stored options.
template <class F, class... A> void Report(const F& aHandler, A&&... anArgs)
{
    F handler = aHandler;
    if (handler)
        handler(std::forward<A>(anArgs)...);
}
} // namespace

void LocalSocialNetworkClient::Initialize(const SocialNetworkOptions& anOptions)
{
    // After a failed initialization both flags are false, so a new attempt is accepted.
    if (pInitialized || pInitializing)
        return;
    pOptions = anOptions;
    pInitializing = true;
    pInitTimer = 0.0f;
}

void LocalSocialNetworkClient::ActivateApp(const std::string& anAppId)
{
    if (pInitialized)
        pActivations.push_back(anAppId);
}

bool LocalSocialNetworkClient::ShowOverlay()
{
    if (!pInitialized || pOverlayShowing || pOverlayPending)
        return false;
    pOverlayPending = true;
    return true;
}

void LocalSocialNetworkClient::Update(float anUnscaledSeconds)
{
    if (pInitializing)
    {
        pInitTimer += anUnscaledSeconds;
        if (pInitTimer >= schedule.initializeSeconds)
        {
            pInitializing = false;
            pInitialized = !schedule.failInitialize;
            if (pInitialized && schedule.overlayAfterSeconds > 0.0f)
                pAutoOverlayTimer = schedule.overlayAfterSeconds;
            Report(pOptions.onInitComplete);
        }
        return;
    }
    if (pAutoOverlayTimer > 0.0f)
    {
        pAutoOverlayTimer -= anUnscaledSeconds;
        // This only marks the overlay as pending; the block below delivers it in the same update.
        if (pAutoOverlayTimer <= 0.0f)
            ShowOverlay();
    }
    if (pOverlayPending)
    {
        pOverlayPending = false;
        pOverlayShowing = true;
        pOverlayTimer = 0.0f;
        Report(pOptions.onHideGame, false);
        // The covering frame is not counted towards overlaySeconds.
        return;
    }
    if (pOverlayShowing)
    {
        pOverlayTimer += anUnscaledSeconds;
        if (pOverlayTimer >= schedule.overlaySeconds)
        {
            pOverlayShowing = false;
            Report(pOptions.onHideGame, true);
        }
    }
}
