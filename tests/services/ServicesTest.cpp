// The advertising and social-network wrappers through the offline clients, and links out of the game.
#include "core/Data.h"
#include "core/LoaderScript.h"
#include "core/StartUpCode.h"
#include "core/TextLoader.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "services/AdmobAds.h"
#include "services/AdvertisingSample.h"
#include "services/FacebookSDK.h"
#include "services/LocalAdvertisingClient.h"
#include "services/LocalSocialNetworkClient.h"
#include "services/OutsideLink.h"
#include "services/ServiceClients.h"
#include "tests/core/CoreTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

namespace
{
using platform::Time;

std::string ReadContent(const std::string& aRelativePath)
{
    // Binary mode keeps the line endings as they are in the file. A file that cannot be opened
    // gives an empty string, not an error.
    std::ifstream in(std::string(DROVIK_CONTENT_DIR) + "/" + aRelativePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The real settings, fresh offline clients on a quick schedule, and nothing of them left afterwards.
class ServicesTest : public core_test::CoreTest
{
protected:
    ServicesTest()
    {
        world.UseRealContent();
        Data::Initialize(ReadContent("Settings/Globals.txt"), ReadContent("Settings/SharedData.txt"));
        // Adverts load after 0.5 s and close 1 s after opening, which is why the tests wait 0.6 s
        // for a load and 1.1 s for a close.
        auto adverts =
            std::make_unique<LocalAdvertisingClient>(LocalAdvertisingClient::Schedule{0.5f, 1.0f, false});
        // Taken before the move: ServiceClients owns the client from then on, and this pointer
        // must not be used after ServiceClients::Reset.
        adClient = adverts.get();
        ServiceClients::Use(std::move(adverts));
        // The network is ready after 0.1 s and an overlay stays for 1 s, so the tests wait 0.2 s
        // and 1.2 s for them.
        auto social = std::make_unique<LocalSocialNetworkClient>(
            LocalSocialNetworkClient::Schedule{0.1f, false, -1.0f, 1.0f});
        socialClient = social.get();
        ServiceClients::Use(std::move(social));
        Time::SetTimeScale(1.0f);
    }
    ~ServicesTest() override
    {
        // The components go first, while the clients they talk to still exist. The time scale is
        // restored last because it is static and would carry over into the next test.
        for (platform::SceneObject* object : made)
            platform::DestroyImmediate(object);
        ServiceClients::Reset();
        Time::SetTimeScale(1.0f);
    }

    // Returns the component after its first frame, when it has asked for a banner and an
    // interstitial but neither has loaded yet.
    AdmobAds* StartAds()
    {
        platform::SceneObject* object = platform::SceneObject::Create("Ads");
        made.push_back(object);
        AdmobAds* ads = object->AddComponent<AdmobAds>();
        world.Step(); // the first frame starts it
        return ads;
    }
    // One frame starts the component but does not finish the network's 0.1 s initialization;
    // callers that need the network ready must simulate further.
    FacebookSDK* StartSocial()
    {
        platform::SceneObject* object = platform::SceneObject::Create("Social");
        made.push_back(object);
        FacebookSDK* sdk = object->AddComponent<FacebookSDK>();
        world.Step();
        return sdk;
    }
    // Walks two nested dictionaries down to a string. Expected ids are thus read from the loaded
    // settings and need not be repeated in the tests.
    static std::string Deployment(const char* aSection, const char* anEntry, const char* aKey)
    {
        return Data::Shared->At(aSection).d()->At(anEntry).d()->At(aKey).s();
    }
    // Finds aText anywhere inside a captured line, so an id buried in a longer message is noticed
    // too.
    bool LogMentions(const std::string& aText)
    {
        for (const auto& entry : world.Log().entries)
            if (entry.line.find(aText) != std::string::npos)
                return true;
        return false;
    }

    LocalAdvertisingClient* adClient = nullptr;
    LocalSocialNetworkClient* socialClient = nullptr;
    std::vector<platform::SceneObject*> made;
};

// Runs three interstitial rounds and one banner tap. Each close makes a new banner, so the number
// created climbs from 1 to 5, while the number visible must stay at 1: the old banner has to go
// when its successor comes.
TEST_F(ServicesTest, ClosingAnAdvertRequestsAFreshBannerAndInterstitialWithoutPilingBannersUp)
{
    AdmobAds* ads = StartAds();
    EXPECT_TRUE(adClient->IsInitialized());
    EXPECT_EQ(adClient->Created(AdvertKind::Banner), 1);
    EXPECT_EQ(adClient->Created(AdvertKind::Interstitial), 1);
    // The units are the deployment's, from the settings, and no log line carries them.
    const std::string bannerUnit = Deployment("Advertising", "Units", "banner");
    const std::string interstitialUnit = Deployment("Advertising", "Units", "interstitial");
    EXPECT_EQ(adClient->LastUnit(AdvertKind::Banner), bannerUnit);
    EXPECT_EQ(adClient->LastUnit(AdvertKind::Interstitial), interstitialUnit);
    // Shows that a unit was really read; two empty strings would also have passed the comparison
    // above.
    EXPECT_EQ(bannerUnit.size(), 38u);

    // Not loaded yet: showing does nothing.
    ads->ShowInterstitial();
    world.Step();
    EXPECT_EQ(world.Log().Count("HandleAdOpened event received"), 0);
    world.Simulate(0.6f);
    // The banner and the interstitial log the same text on loading, so one of each gives 2.
    EXPECT_EQ(world.Log().Count("HandleAdLoaded event received"), 2);
    EXPECT_EQ(adClient->VisibleBanners(), 1);

    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE(round);
        ads->ShowInterstitial();
        world.Step();
        EXPECT_EQ(world.Log().Count("HandleAdOpened event received"), round);
        // Covers the 1 s the advert stays open. The replacements are requested on closing but not
        // loaded yet, so the visible banner and the loaded interstitial are checked only after
        // another 0.6 s.
        world.Simulate(1.1f);
        EXPECT_EQ(world.Log().Count("HandleAdClosed event received"), round);
        EXPECT_EQ(adClient->Created(AdvertKind::Banner), 1 + round);
        EXPECT_EQ(adClient->Created(AdvertKind::Interstitial), 1 + round);
        world.Simulate(0.6f);
        EXPECT_EQ(adClient->VisibleBanners(), 1);
        EXPECT_TRUE(ads->interstitial->IsLoaded());
    }

    // A tapped banner closes the same way when the player comes back.
    ASSERT_TRUE(adClient->ClickBanner());
    world.Simulate(1.2f);
    // Three interstitials and this banner make four closes, hence 1 + 4 = 5 banners created.
    EXPECT_EQ(world.Log().Count("HandleAdClosed event received"), 4);
    EXPECT_EQ(adClient->Created(AdvertKind::Banner), 5);
    world.Simulate(0.6f);
    EXPECT_EQ(adClient->VisibleBanners(), 1);

    EXPECT_FALSE(LogMentions(bannerUnit));
    EXPECT_FALSE(LogMentions(interstitialUnit));
    EXPECT_FALSE(LogMentions("drovik-ads-"));
}

// Follows one rewarded advert through loading, reward and closing, with two calls made too early
// that must have no effect on the counts.
TEST_F(ServicesTest, AWatchedRewardedAdvertIsReloadedOnTheRewardAndAgainOnClosing)
{
    AdmobAds* ads = StartAds();
    ads->UserChoseToWatchAd(); // none made yet
    ads->CreateAndLoadRewardedAd();
    EXPECT_EQ(adClient->LastUnit(AdvertKind::Rewarded), Deployment("Advertising", "Units", "rewarded"));
    ads->UserChoseToWatchAd(); // not loaded yet
    world.Simulate(0.6f);
    EXPECT_EQ(world.Log().Count("HandleRewardedAdLoaded event received"), 1);
    ads->UserChoseToWatchAd();
    world.Simulate(1.1f);
    // The first comes from the explicit call, the second from the reward and the third from
    // closing.
    EXPECT_EQ(adClient->Created(AdvertKind::Rewarded), 3);
    EXPECT_EQ(world.Log().Count("HandleRewardedAdClosed event received"), 1);
    // The one made on closing replaced the one made on the reward: only it loads.
    world.Simulate(0.6f);
    // Three adverts give two loaded events: one from the first and one from the third.
    EXPECT_EQ(world.Log().Count("HandleRewardedAdLoaded event received"), 2);
    EXPECT_TRUE(ads->rewardedAd->IsLoaded());
    // Banners and interstitials are not touched by rewarded adverts.
    EXPECT_EQ(adClient->Created(AdvertKind::Banner), 1);
}

TEST_F(ServicesTest, AFailedLoadIsIgnoredAndNothingRetriesUntilAnAdvertCloses)
{
    // Set before the component starts, because its first requests go out in its first frame.
    adClient->GetSchedule().failLoads = true;
    AdmobAds* ads = StartAds();
    ads->CreateAndLoadRewardedAd();
    // Four times the loading delay, so the failures have happened by now.
    world.Simulate(2.0f);
    EXPECT_EQ(world.Log().Count("HandleAdLoaded event received"), 0);
    EXPECT_EQ(world.Log().Count("HandleRewardedAdLoaded event received"), 0);
    EXPECT_EQ(adClient->VisibleBanners(), 0);
    ads->ShowInterstitial();
    ads->UserChoseToWatchAd();
    // Loads would succeed from here on, so a hidden retry would show up in the next 2 s as another
    // created or an opened advert.
    adClient->GetSchedule().failLoads = false;
    world.Simulate(2.0f);
    EXPECT_EQ(world.Log().Count("HandleAdOpened event received"), 0);
    EXPECT_EQ(adClient->Created(AdvertKind::Banner), 1);
    EXPECT_EQ(adClient->Created(AdvertKind::Interstitial), 1);
    EXPECT_EQ(adClient->Created(AdvertKind::Rewarded), 1);
    EXPECT_EQ(world.Log().CountAtLevel(platform::LogLevel::Error), 0);
}

TEST_F(ServicesTest, TheSocialNetworkStartsWithTheDeploymentsIdsAndReportsActivation)
{
    StartSocial();
    world.Simulate(0.2f);
    ASSERT_TRUE(socialClient->IsInitialized());
    EXPECT_EQ(socialClient->Options().appId, Deployment("SocialNetwork", "App", "appId"));
    EXPECT_EQ(socialClient->Options().clientToken, Deployment("SocialNetwork", "App", "clientToken"));
    EXPECT_EQ(socialClient->Options().locale, "en_US");
    // An assertion that stops the test, since the next line reads the first element.
    ASSERT_EQ(socialClient->Activations().size(), 1u);
    EXPECT_EQ(socialClient->Activations()[0], socialClient->Options().appId);
    // A component made later finds the network initialized and only reports activation.
    StartSocial();
    // Checked after the single frame of StartSocial: no second initialization has to be waited
    // for, and 1 + 1 activations are there.
    EXPECT_EQ(socialClient->Activations().size(), 2u);
    EXPECT_FALSE(LogMentions(socialClient->Options().appId));
    EXPECT_FALSE(LogMentions(socialClient->Options().clientToken));
}

TEST_F(ServicesTest, AFailedSocialNetworkStartIsLoggedAndTheGameRunsOn)
{
    // Set before the component starts, so that the initialization it asks for is the one that
    // fails.
    socialClient->schedule.failInitialize = true;
    StartSocial();
    world.Simulate(0.2f);
    EXPECT_TRUE(world.Log().Contains("Failed to Initialize the Facebook SDK"));
    EXPECT_TRUE(socialClient->Activations().empty());
    // Without an initialized network the request is turned down by returning false.
    EXPECT_FALSE(socialClient->ShowOverlay());
}

// The overlay stops time and its removal gives back the time scale in force when it came; a game paused
// before it, or while it covered the game, stays paused.
TEST_F(ServicesTest, TheOverlayStopsTimeAndNeverUnpausesAPausedGame)
{
    struct Case
    {
        const char* name;
        float scaleBefore;
        bool pausedBefore;
        bool pausedWhileCovered;
        float scaleAfter;
    };
    // In the last row the scale was 1 when the overlay came, but the game was paused underneath
    // it, so the removal must leave 0 instead of giving back 1.
    const Case cases[] = {
        {"running", 1.0f, false, false, 1.0f},
        {"bullet time", 0.1f, false, false, 0.1f},
        {"paused before", 0.0f, true, false, 0.0f},
        {"paused while covered", 1.0f, false, true, 0.0f},
    };
    StartSocial();
    world.Simulate(0.2f);
    ASSERT_TRUE(socialClient->IsInitialized());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pause flag and the time scale are separate state, so each row sets both.
        Data::pause = c.pausedBefore;
        Time::SetTimeScale(c.scaleBefore);
        ASSERT_TRUE(socialClient->ShowOverlay());
        world.Step();
        // Holds for every row, including the one that was already at 0.
        EXPECT_EQ(Time::TimeScale(), 0.0f);
        if (c.pausedWhileCovered)
            Data::pause = true;
        world.Simulate(1.2f); // real time: the overlay's schedule runs while the game stands still
        EXPECT_FALSE(socialClient->OverlayShowing());
        EXPECT_FLOAT_EQ(Time::TimeScale(), c.scaleAfter);
        Data::pause = false;
    }
}

TEST_F(ServicesTest, TheAdvertisingComponentRegistersAndEveryResumeAfterTheFirstShowsAnInterstitial)
{
    ASSERT_TRUE(world.LoadScene("StartUp"));
    platform::SceneObject* startUpObject = platform::FindObject("StartUp");
    ASSERT_NE(startUpObject, nullptr);
    auto* advertising = startUpObject->GetComponent<AdvertisingSample>();
    ASSERT_NE(advertising, nullptr);
    EXPECT_EQ(Scripts::advertising.Get(), advertising);
    world.Step(); // the host's first "not paused" only clears the start-up's flag
    EXPECT_TRUE(advertising->hasInterstitial);
    EXPECT_TRUE(advertising->hasRewardedVideo);
    EXPECT_EQ(world.Log().Count("[AdvertisingSample] ShowInterstitial called"), 0);
    world.Simulate(0.6f); // the network beside it has its banner, interstitial and rewarded advert loaded
    EXPECT_EQ(world.Log().Count("HandleRewardedAdLoaded event received"), 1);
    // The pause itself must show nothing. The resume logs its call at once, before another frame
    // runs, while the opened event is looked for after one more step.
    world.GetEngine().NotifyPause(true);
    EXPECT_EQ(world.Log().Count("[AdvertisingSample] ShowInterstitial called"), 0);
    world.GetEngine().NotifyPause(false);
    EXPECT_EQ(world.Log().Count("[AdvertisingSample] ShowInterstitial called"), 1);
    world.Step();
    EXPECT_EQ(world.Log().Count("HandleAdOpened event received"), 1);
    advertising->ShowVideo();
    EXPECT_TRUE(world.Log().Contains("[AdvertisingSample] ShowVideo called"));
    // Both the interstitial from the resume and the rewarded advert are open here. The 1.1 s
    // closes them, and each is counted by the text of its own handler.
    world.Simulate(1.1f);
    EXPECT_EQ(world.Log().Count("HandleAdClosed event received"), 1);
    EXPECT_EQ(world.Log().Count("HandleRewardedAdClosed event received"), 1);
    EXPECT_FALSE(advertising->forceShowInterstitial);
}

// Each address goes through the check and through the opening, and the two must agree. The refused
// rows cover other schemes, a missing scheme or host, an @ in the host part, quotes, and spaces or
// line breaks, even in front; upper case in the scheme is accepted.
TEST(OutsideLink, OnlyPlainWebAddressesReachThePlatform)
{
    drovik::test::TestWorld world;
    const struct
    {
        const char* address;
        bool plain;
    } cases[] = {
        {"https://example.com", true},
        {"http://example.com/games?id=3&x=y#top", true},
        {"HTTPS://Example.com/Path", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"http://@evil.example", false},
        {"https://example.com/\"onload=", false},
        {"https://example.com/a b", false},
        {"https://exa\nmple.com", false},
        {"https://example.com/');alert(1);//", false},
        {" https://example.com", false},
        {"example.com", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(OutsideLink::IsPlainWebAddress(c.address), c.plain);
        // Counted anew for each row because the log keeps the lines of earlier rows; the
        // platform's own line shows whether the address got through.
        const int opened = world.Log().Count("[Application] OpenURL");
        EXPECT_EQ(OutsideLink::Open("Test", c.address), c.plain);
        EXPECT_EQ(world.Log().Count("[Application] OpenURL"), opened + (c.plain ? 1 : 0));
    }
    // The refusal is logged, with the address made printable.
    EXPECT_TRUE(world.Log().Contains(
        "[Test] Refused to open a link that is not a plain http or https address: https://exa\\x0Ample.com"));
}

TEST_F(ServicesTest, TheLoadingScreensLinkRefusesAnythingButAWebAddress)
{
    platform::Application::SetPlatform("PC", false);
    Data::clickLinks = true;
    platform::SceneObject* object = world.Spawn("Loader");
    object->SetActive(false); // the loader's own sequence stays out of it
    auto* loader = object->AddComponent<LoaderScript>();
    loader->OpenURL("javascript:alert('x')");
    EXPECT_TRUE(world.Log().Contains("[LoaderScript] Refused to open a link"));
    // Checked before the valid address is tried, because the log is not cleared in between and
    // would then contain this text.
    EXPECT_FALSE(world.Log().Contains("[Application] OpenURL"));
    EXPECT_FALSE(world.Log().Contains("evaluate:"));
    loader->OpenURL("https://example.com");
    EXPECT_TRUE(world.Log().Contains("[Application] OpenURL https://example.com"));
}

} // namespace
