#pragma once

#include "platform/core/Behaviour.h"

#include <string>

// Starts the social network at the first frame, reports the app's activation to it, and freezes the game
// while the network's overlay covers it. No other code calls it. The application id and client token are
// deployment settings ("SocialNetwork"/"App" of the shared settings).
class FacebookSDK : public platform::Behaviour
{
    DROVIK_COMPONENT(FacebookSDK, platform::Behaviour)

    // The overlay covers the game (false) or uncovers it (true). Covering stops time; uncovering puts
    // back the time scale that was in force when the overlay came, so a game paused before stays paused.
    void OnHideGame(bool aGameShown);

protected:
    void Start() override;
    void Update() override;

private:
    void pInitComplete();
    bool pRunning = false;
    std::string pAppId;
    bool pHidden = false;
    float pTimeScaleBeforeOverlay = 1.0f;
};
