#include "services/AdvertisingSample.h"

#include "core/Scripts.h"
#include "platform/core/Log.h"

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
    Scripts::advertising = this;
}

void AdvertisingSample::ShowInterstitial()
{
    platform::Log::Info("[AdvertisingSample] ShowInterstitial called");
}

void AdvertisingSample::ShowVideo()
{
    platform::Log::Info("[AdvertisingSample] ShowVideo called");
}
