/*
 * Plays an advertising network with timers instead of a connection. The create calls hand out
 * adverts that share the client's schedule, LoadAd, Show and ClickBanner move them to a waiting
 * stage, and Update steps them and calls their handlers. Nothing advances and no handler runs
 * outside Update. A stage is set before its handler is called, so a handler sees the new stage and
 * may load or destroy the advert.
 */
#include "services/LocalAdvertisingClient.h"

#include <algorithm>

namespace
{
// The usual path is Idle, Loading, Loaded, Opening, Showing, then Idle again, or Loaded again for
// a banner. A failed load returns to Idle. Destroyed is final: LoadAd, Show and Click refuse it
// and Advance does nothing.
enum class Stage
{
    Idle,
    Loading,
    Loaded,
    Opening, // shown, the opening report not yet delivered
    Showing,
    Destroyed,
};

// Calls a copy, so a handler that replaces the advert's handlers cannot pull its own code from under it.
template <class F, class... A> void Report(const F& aHandler, A&&... anArgs)
{
    F handler = aHandler;
    if (handler)
        handler(std::forward<A>(anArgs)...);
}
} // namespace

class LocalAdvertisingClient::LocalAdvert : public Advert
{
public:
    LocalAdvert(std::shared_ptr<const Schedule> aSchedule, AdvertKind aKind)
        : pSchedule(std::move(aSchedule)), pKind(aKind)
    {
    }

    AdvertKind Kind() const override { return pKind; }
    void LoadAd() override
    {
        // Ignored while opening or showing, so a showing still reaches its closed report. On a
        // loaded advert a new call starts over, and IsLoaded is false until the load ends again.
        if (pStage == Stage::Destroyed || pStage == Stage::Opening || pStage == Stage::Showing)
            return;
        pStage = Stage::Loading;
        pTimer = 0.0f;
    }
    bool IsLoaded() const override { return pStage == Stage::Loaded; }
    void Show() override
    {
        // A banner shows by itself once loaded.
        if (pKind != AdvertKind::Banner && pStage == Stage::Loaded)
            pStage = Stage::Opening;
    }
    // Only marks the advert, so a handler may destroy the advert it was called for; the client
    // lets go of a destroyed banner at the next Update.
    void Destroy() override { pStage = Stage::Destroyed; }

    bool Destroyed() const { return pStage == Stage::Destroyed; }
    bool Visible() const
    {
        return pKind == AdvertKind::Banner &&
               (pStage == Stage::Loaded || pStage == Stage::Opening || pStage == Stage::Showing);
    }
    bool Click()
    {
        // Needs Loaded, so a second tap is refused until the first visit has closed.
        if (pKind != AdvertKind::Banner || pStage != Stage::Loaded)
            return false;
        pStage = Stage::Opening;
        pClicked = true;
        return true;
    }

    // One step of the schedule; the handlers may destroy this advert or make new ones.
    void Advance(float aSeconds)
    {
        const Schedule& schedule = *pSchedule;
        switch (pStage)
        {
        case Stage::Loading:
            // With loadSeconds 1.0 and frames of 0.4 the timer reads 0.4, 0.8 and 1.2, so the load
            // ends on the third update.
            pTimer += aSeconds;
            if (pTimer < schedule.loadSeconds)
                return;
            // Read when the load ends, so changing the schedule during a load still decides its
            // outcome.
            if (schedule.failLoads)
            {
                pStage = Stage::Idle;
                Report(events.failedToLoad, std::string("No fill"));
            }
            else
            {
                pStage = Stage::Loaded;
                Report(events.loaded);
            }
            return;
        case Stage::Opening:
            pStage = Stage::Showing;
            // The frame that opens the advert does not count towards showSeconds; the count starts
            // with the next update.
            pTimer = 0.0f;
            Report(events.opening);
            // The opening handler may have destroyed the advert, so the stage is tested again.
            // Only a banner's Click sets pClicked.
            if (pClicked && pStage == Stage::Showing)
                Report(events.leavingApplication);
            return;
        case Stage::Showing:
            pTimer += aSeconds;
            if (pTimer < schedule.showSeconds)
                return;
            if (pKind == AdvertKind::Banner)
            {
                // Back from the advertiser's page; the banner stays.
                pStage = Stage::Loaded;
                pClicked = false;
            }
            else
            {
                // Each showing is used up; the game loads a new advert.
                pStage = Stage::Idle;
                if (pKind == AdvertKind::Rewarded)
                    Report(events.userEarnedReward);
            }
            // A reward handler that destroys the advert suppresses the closed report; one that
            // calls LoadAd does not, and the advert is then already Loading when closed arrives.
            if (pStage != Stage::Destroyed)
                Report(events.closed);
            return;
        default:
            return;
        }
    }

private:
    std::shared_ptr<const Schedule> pSchedule;
    AdvertKind pKind;
    Stage pStage = Stage::Idle;
    float pTimer = 0.0f;
    bool pClicked = false;
};

void LocalAdvertisingClient::Initialize(std::function<void()> aCompletion)
{
    // A repeated call is dropped together with its completion; the first completion stays the one
    // reported.
    if (pInitialized || pInitializing)
        return;
    pInitializing = true;
    pCompletion = std::move(aCompletion);
}

std::shared_ptr<Advert> LocalAdvertisingClient::CreateBanner(const std::string& aUnitId)
{
    return pCreate(AdvertKind::Banner, aUnitId);
}

std::shared_ptr<Advert> LocalAdvertisingClient::CreateInterstitial(const std::string& aUnitId)
{
    return pCreate(AdvertKind::Interstitial, aUnitId);
}

std::shared_ptr<Advert> LocalAdvertisingClient::CreateRewarded(const std::string& aUnitId)
{
    return pCreate(AdvertKind::Rewarded, aUnitId);
}

std::shared_ptr<Advert> LocalAdvertisingClient::pCreate(AdvertKind aKind, const std::string& aUnitId)
{
    // The stand-in serves every unit alike; it keeps the identifier only to be asked about it.
    pLastUnit[static_cast<int>(aKind)] = aUnitId;
    auto advert = std::make_shared<LocalAdvert>(pSchedule, aKind);
    // Held weakly here, so an interstitial or rewarded advert disappears once its caller lets go
    // of the handle.
    pAdverts.push_back(advert);
    if (aKind == AdvertKind::Banner)
        pBanners.push_back(advert);
    ++pCreated[static_cast<int>(aKind)];
    return advert;
}

void LocalAdvertisingClient::Update(float anUnscaledSeconds)
{
    if (pInitializing)
    {
        // Both flags change before the completion runs, so it finds IsInitialized true. Adverts it
        // creates are in pAdverts before the list is copied below and are stepped in this same
        // update.
        pInitializing = false;
        pInitialized = true;
        Report(pCompletion);
    }
    // Banners go first: dropping the last reference here lets the weak entry expire in time for
    // the next line.
    std::erase_if(pBanners, [](const std::shared_ptr<LocalAdvert>& aBanner) { return aBanner->Destroyed(); });
    std::erase_if(pAdverts, [](const std::weak_ptr<LocalAdvert>& anAdvert) { return anAdvert.expired(); });
    // Adverts made by the handlers start with the next update; each one is held while its handlers run.
    const std::vector<std::weak_ptr<LocalAdvert>> current = pAdverts;
    for (const std::weak_ptr<LocalAdvert>& weak : current)
        if (std::shared_ptr<LocalAdvert> advert = weak.lock())
            advert->Advance(anUnscaledSeconds);
}

int LocalAdvertisingClient::VisibleBanners() const
{
    int count = 0;
    for (const std::weak_ptr<LocalAdvert>& weak : pAdverts)
        if (std::shared_ptr<LocalAdvert> advert = weak.lock(); advert && advert->Visible())
            ++count;
    return count;
}

int LocalAdvertisingClient::Created(AdvertKind aKind) const
{
    return pCreated[static_cast<int>(aKind)];
}

bool LocalAdvertisingClient::ClickBanner()
{
    // Stops at the first banner that accepts, in order of creation, so one tap opens one banner.
    for (const std::weak_ptr<LocalAdvert>& weak : pAdverts)
        if (std::shared_ptr<LocalAdvert> advert = weak.lock(); advert && advert->Click())
            return true;
    return false;
}
