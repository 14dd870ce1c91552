#pragma once

#include "platform/core/Behaviour.h"

#include <memory>
#include <string>

class Advert;

// Drives the advertising network by itself: at start it loads a banner and an interstitial, loads both
// again whenever an advert closes, and offers rewarded adverts on request. No other code calls it. The
// unit identifiers are deployment settings ("Advertising"/"Units" of the shared settings).
class AdmobAds : public platform::Behaviour
{
    DROVIK_COMPONENT(AdmobAds, platform::Behaviour)

    std::shared_ptr<Advert> bannerView;   // the current banner; a new request removes it first
    std::shared_ptr<Advert> interstitial; // the current interstitial
    std::shared_ptr<Advert> rewardedAd;   // the current rewarded advert

    // Shows the interstitial when it has loaded; nothing otherwise.
    void ShowInterstitial();
    // Asked before the first frame, it waits for the start.
    void CreateAndLoadRewardedAd();
    // Shows the rewarded advert when it has loaded; nothing otherwise. The reward grants nothing.
    void UserChoseToWatchAd();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void pRequestBanner();
    void pRequestInterstitial();
    // The handlers shared by banner and interstitial.
    void pAttachHandlers(Advert& anAdvert);
    bool pRunning = false; // from the first frame until destruction
    bool pRewardedWanted = false;
    std::string pBannerUnit;
    std::string pInterstitialUnit;
    std::string pRewardedUnit;
};
