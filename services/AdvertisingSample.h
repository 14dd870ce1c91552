#pragma once

#include "platform/core/Behaviour.h"

// The advertising component the rest of the game talks to through Scripts.advertising: two availability
// flags and two requests. Its show operations log and hand on to the advertising network's component
// (AdmobAds) when one sits on the same object; that is the seam where a real service plugs in.
class AdvertisingSample : public platform::Behaviour
{
    DROVIK_COMPONENT(AdvertisingSample, platform::Behaviour)

    bool forceShowInterstitial = false; // owed after "PauseQuitButton"; the menu's skip path shows it
    bool hasInterstitial = false;       // true from start
    bool hasRewardedVideo = false;      // true from start; the results screen offers the video only then

    void CacheInterstitial() { hasInterstitial = true; }
    void ShowInterstitial();
    void CacheVideo() { hasRewardedVideo = true; }
    void ShowVideo();

protected:
    void Awake() override;
    void Start() override;
};
