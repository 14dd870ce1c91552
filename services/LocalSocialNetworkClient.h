#pragma once

#include "services/SocialNetworkClient.h"

#include <string>
#include <vector>

// The social network the build ships: offline, on a short schedule of real (unscaled) time. Initializing
// takes initializeSeconds and succeeds unless failInitialize is set. The overlay covers the game when
// ShowOverlay is called (or overlayAfterSeconds after a successful initialization, when that is positive)
// and goes away overlaySeconds later.
class LocalSocialNetworkClient : public SocialNetworkClient
{
public:
    struct Schedule
    {
        float initializeSeconds = 0.5f;
        bool failInitialize = false;
        float overlayAfterSeconds = -1.0f;
        float overlaySeconds = 2.0f;
    };

    LocalSocialNetworkClient() = default;
    explicit LocalSocialNetworkClient(const Schedule& aSchedule) : schedule(aSchedule) {}

    Schedule schedule;

    bool IsInitialized() const override { return pInitialized; }
    void Initialize(const SocialNetworkOptions& anOptions) override;
    void ActivateApp(const std::string& anAppId) override;
    void Update(float anUnscaledSeconds) override;

    // Covers the game with the overlay at the next update; false before initialization or while it shows.
    bool ShowOverlay();
    bool OverlayShowing() const { return pOverlayShowing; }
    // Activation reports received, in order (application ids).
    const std::vector<std::string>& Activations() const { return pActivations; }
    // The options of the last initialization.
    const SocialNetworkOptions& Options() const { return pOptions; }

private:
    SocialNetworkOptions pOptions;
    std::vector<std::string> pActivations;
    bool pInitializing = false;
    bool pInitialized = false;
    float pInitTimer = 0.0f;
    float pAutoOverlayTimer = -1.0f;
    bool pOverlayPending = false;
    bool pOverlayShowing = false;
    float pOverlayTimer = 0.0f;
};
