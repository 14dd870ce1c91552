#pragma once

#include "services/AdvertisingClient.h"

#include <memory>
#include <string>
#include <vector>

// The advertising network the build ships: it works offline and runs every advert on a short schedule
// of real (unscaled) time, so each event path runs in tests and in the game. A load takes loadSeconds and
// then succeeds, or fails when failLoads is set; a shown interstitial or rewarded advert opens at the next
// update and closes showSeconds later (a rewarded one grants its reward just before closing). A banner
// shows itself once loaded; ClickBanner plays a person tapping it.
class LocalAdvertisingClient : public AdvertisingClient
{
public:
    struct Schedule
    {
        float loadSeconds = 1.0f;
        float showSeconds = 3.0f;
        bool failLoads = false;
    };

    LocalAdvertisingClient() = default;
    explicit LocalAdvertisingClient(const Schedule& aSchedule)
        : pSchedule(std::make_shared<Schedule>(aSchedule))
    {
    }

    // May be changed at any time; adverts already made follow the change.
    Schedule& GetSchedule() { return *pSchedule; }

    void Initialize(std::function<void()> aCompletion) override;
    std::shared_ptr<Advert> CreateBanner(const std::string& aUnitId) override;
    std::shared_ptr<Advert> CreateInterstitial(const std::string& aUnitId) override;
    std::shared_ptr<Advert> CreateRewarded(const std::string& aUnitId) override;
    void Update(float anUnscaledSeconds) override;

    bool IsInitialized() const { return pInitialized; }
    // Banners loaded and not yet removed: what a person would see on the screen.
    int VisibleBanners() const;
    // Adverts made so far, by kind (destroyed ones included).
    int Created(AdvertKind aKind) const;
    // The unit identifier the last advert of that kind was made for (empty before the first).
    const std::string& LastUnit(AdvertKind aKind) const { return pLastUnit[static_cast<int>(aKind)]; }
    // Taps the visible banner: it opens (and leaves the application) now and closes showSeconds later.
    // False when no banner is showing.
    bool ClickBanner();

    class LocalAdvert;

private:
    std::shared_ptr<Advert> pCreate(AdvertKind aKind, const std::string& aUnitId);

    // Shared with the adverts, so one that outlives its client still reads a valid schedule.
    std::shared_ptr<Schedule> pSchedule = std::make_shared<Schedule>();
    std::vector<std::weak_ptr<LocalAdvert>> pAdverts;
    // Like a real network's, a banner stays on the screen until it is destroyed, even when the game lets
    // go of its handle.
    std::vector<std::shared_ptr<LocalAdvert>> pBanners;
    std::function<void()> pCompletion;
    bool pInitializing = false;
    bool pInitialized = false;
    int pCreated[3] = {0, 0, 0};
    std::string pLastUnit[3];
};
