#pragma once

#include <functional>
#include <string>

// What the game needs of a social network: initialization with the deployment's application id and
// client token, reporting the app's activation, and being told when the network's overlay covers the
// game. Like the advertising client, every callback comes from Update on the main thread.
struct SocialNetworkOptions
{
    std::string appId;
    std::string clientToken;
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool xfbml = false;
    bool frictionlessRequests = true;
    std::string locale = "en_US";
    // Called when initialization ends, successful or not (IsInitialized tells which).
    std::function<void()> onInitComplete;
    // Called with false when the overlay covers the game and true when the game is shown again.
    std::function<void(bool aGameShown)> onHideGame;
};

class SocialNetworkClient
{
public:
    virtual ~SocialNetworkClient() = default;
    virtual bool IsInitialized() const = 0;
    // No prior authorization is passed: the game asks for no login.
    virtual void Initialize(const SocialNetworkOptions& anOptions) = 0;
    virtual void ActivateApp(const std::string& anAppId) = 0;
    // Delivers the callbacks that are due; called once per frame with the real (unscaled) frame time.
    virtual void Update(float anUnscaledSeconds) = 0;
};
