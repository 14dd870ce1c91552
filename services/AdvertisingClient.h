#pragma once

#include <functional>
#include <memory>
#include <string>

// What the game needs of an advertising network: banners, interstitials and rewarded adverts, each made
// for a unit identifier, loaded with an empty request and reporting its events. A client delivers every
// event from Update on the main thread, so the handlers may touch game state and make new adverts; a
// network that reports on its own threads queues its reports until then.
enum class AdvertKind
{
    Banner,
    Interstitial,
    Rewarded,
};

// The handlers of one advert; any may be left empty. Failures carry the network's reason.
struct AdvertEvents
{
    std::function<void()> loaded;
    std::function<void(const std::string&)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
    std::function<void()> userEarnedReward; // rewarded adverts only
};

class Advert
{
public:
    virtual ~Advert() = default;
    virtual AdvertKind Kind() const = 0;
    // Starts loading with an empty request; the outcome arrives as loaded or failedToLoad.
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded advert (a banner shows itself once loaded); does nothing otherwise.
    virtual void Show() = 0;
    // Takes the advert off the screen for good; it reports nothing afterwards.
    virtual void Destroy() = 0;

    AdvertEvents events;
};

class AdvertisingClient
{
public:
    virtual ~AdvertisingClient() = default;
    // Its completion report comes from Update; the game ignores it.
    virtual void Initialize(std::function<void()> aCompletion) = 0;
    // A standard-size banner at the top of the screen.
    virtual std::shared_ptr<Advert> CreateBanner(const std::string& aUnitId) = 0;
    virtual std::shared_ptr<Advert> CreateInterstitial(const std::string& aUnitId) = 0;
    virtual std::shared_ptr<Advert> CreateRewarded(const std::string& aUnitId) = 0;
    // Delivers the events that are due; called once per frame with the real (unscaled) frame time, since
    // adverts run while the game is paused.
    virtual void Update(float anUnscaledSeconds) = 0;
};
