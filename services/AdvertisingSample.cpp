/*
 * Publishes one component as Scripts::advertising and turns its two show requests into calls on an
 * AdmobAds component sitting on the same scene object. Awake sets the shared pointer; Start raises
 * both availability flags and has a first rewarded advert loaded. The show requests log first and
 * look the network component up afresh.
 */
#include "services/AdvertisingSample.h"

#include "core/Scripts.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "services/AdmobAds.h"

DROVIK_REGISTER_COMPONENT(AdvertisingSample,
                          [](auto& t)
                          {
                              t.Field("forceShowInterstitial", &AdvertisingSample::forceShowInterstitial);
                              t.Field("hasInterstitial", &AdvertisingSample::hasInterstitial);
                              t.Field("hasRewardedVideo", &AdvertisingSample::hasRewardedVideo);
                              t.Method("ShowInterstitial", &AdvertisingSample::ShowInterstitial);
                              t.Method("ShowVideo", &AdvertisingSample::ShowVideo);
                          });

void AdvertisingSample::Awake()
{
    Scripts::advertising = this;
}

void AdvertisingSample::Start()
{
    hasInterstitial = true;
    hasRewardedVideo = true;
    // Set again, so the pointer names this component after Start even if another one's Awake
    // replaced it in between.
    Scripts::advertising = this;
    // The advertising network beside it keeps a rewarded advert ready for the requests.
    if (AdmobAds* ads = GetSceneObject()->GetComponent<AdmobAds>())
        ads->CreateAndLoadRewardedAd();
}

void AdvertisingSample::ShowInterstitial()
{
    platform::Log::Info("[AdvertisingSample] ShowInterstitial called");
    // Without an AdmobAds on the object the request ends at the log line above, with no error.
    if (AdmobAds* ads = GetSceneObject()->GetComponent<AdmobAds>())
        ads->ShowInterstitial();
}

void AdvertisingSample::ShowVideo()
{
    platform::Log::Info("[AdvertisingSample] ShowVideo called");
    if (AdmobAds* ads = GetSceneObject()->GetComponent<AdmobAds>())
        ads->UserChoseToWatchAd();
}
