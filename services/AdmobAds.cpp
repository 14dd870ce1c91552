/*
 * Keeps a current banner, interstitial and rewarded advert going through the shared advertising
 * client. Start reads the unit names, initialises the client and requests the first adverts;
 * Update then drives the client, which delivers the events to the handlers set here. A closed
 * banner or interstitial leads to new requests for both, while a rewarded advert is followed by a
 * new one when it pays out or closes. Handlers that reach back into the component hold a Ref and
 * check it, because they may run after the component is gone.
 */
#include "services/AdmobAds.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "services/AdvertisingClient.h"
#include "services/ServiceClients.h"

using platform::Log;

DROVIK_REGISTER_COMPONENT(AdmobAds,
                          [](auto& t)
                          {
                              t.Method("ShowInterstitial", &AdmobAds::ShowInterstitial);
                              t.Method("CreateAndLoadRewardedAd", &AdmobAds::CreateAndLoadRewardedAd);
                              t.Method("UserChoseToWatchAd", &AdmobAds::UserChoseToWatchAd);
                          });

void AdmobAds::Start()
{
    pBannerUnit = ServiceClients::Deployment("Advertising", "Units", "banner");
    pInterstitialUnit = ServiceClients::Deployment("Advertising", "Units", "interstitial");
    pRewardedUnit = ServiceClients::Deployment("Advertising", "Units", "rewarded");
    // Must be set before the rewarded request below: while it is false, CreateAndLoadRewardedAd
    // only notes the wish and returns, so the waiting request would be put off again.
    pRunning = true;
    ServiceClients::Advertising().Initialize([] {});
    pRequestBanner();
    pRequestInterstitial();
    if (pRewardedWanted)
        CreateAndLoadRewardedAd();
}

void AdmobAds::Update()
{
    if (pRunning)
        ServiceClients::Advertising().Update(platform::Time::UnscaledDeltaTime());
}

void AdmobAds::OnDestroy()
{
    // The banner must not outlive the component that put it on the screen.
    if (bannerView)
        bannerView->Destroy();
    if (interstitial)
        interstitial->Destroy();
    if (rewardedAd)
        rewardedAd->Destroy();
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
    // A closing report that still arrives from a banner or interstitial finds this false and
    // requests nothing.
    pRunning = false;
}

void AdmobAds::pAttachHandlers(Advert& anAdvert)
{
    const platform::Ref<AdmobAds> self(this);
    anAdvert.events.loaded = [] { Log::Info("HandleAdLoaded event received"); };
    anAdvert.events.failedToLoad = [](const std::string&) {}; // nothing retries until an advert closes
    anAdvert.events.opening = [] { Log::Info("HandleAdOpened event received"); };
    anAdvert.events.closed = [self]
    {
        Log::Info("HandleAdClosed event received");
        if (AdmobAds* ads = self.Get(); ads != nullptr && ads->pRunning)
        {
            // Either advert closing replaces both, so a loaded interstitial that was never shown
            // is destroyed and requested anew when the banner closes.
            ads->pRequestBanner();
            ads->pRequestInterstitial();
        }
    };
    anAdvert.events.leavingApplication = [] {};
}

void AdmobAds::pRequestBanner()
{
    // Closing adverts again and again must not pile banners up on the screen.
    if (bannerView)
        bannerView->Destroy();
    bannerView = ServiceClients::Advertising().CreateBanner(pBannerUnit);
    // Handlers are attached before LoadAd, so the outcome of loading finds them in place.
    pAttachHandlers(*bannerView);
    bannerView->LoadAd();
}

void AdmobAds::pRequestInterstitial()
{
    if (interstitial)
        interstitial->Destroy();
    interstitial = ServiceClients::Advertising().CreateInterstitial(pInterstitialUnit);
    pAttachHandlers(*interstitial);
    interstitial->LoadAd();
}

void AdmobAds::ShowInterstitial()
{
    if (interstitial && interstitial->IsLoaded())
        interstitial->Show();
}

void AdmobAds::CreateAndLoadRewardedAd()
{
    if (!pRunning)
    {
        // Several calls before Start collapse into this one flag and lead to a single request.
        pRewardedWanted = true;
        return;
    }
    const platform::Ref<AdmobAds> self(this);
    // The earlier advert is not destroyed: a reward is followed by its own closing report.
    rewardedAd = ServiceClients::Advertising().CreateRewarded(pRewardedUnit);
    // Set here rather than by pAttachHandlers, because closing a rewarded advert renews only the
    // rewarded one and leaves banner and interstitial alone.
    rewardedAd->events.loaded = [] { Log::Info("HandleRewardedAdLoaded event received"); };
    rewardedAd->events.userEarnedReward = [self]
    {
        if (AdmobAds* ads = self.Get())
            ads->CreateAndLoadRewardedAd();
    };
    rewardedAd->events.closed = [self]
    {
        Log::Info("HandleRewardedAdClosed event received");
        if (AdmobAds* ads = self.Get())
            ads->CreateAndLoadRewardedAd();
    };
    rewardedAd->LoadAd();
}

void AdmobAds::UserChoseToWatchAd()
{
    if (rewardedAd && rewardedAd->IsLoaded())
        rewardedAd->Show();
}
