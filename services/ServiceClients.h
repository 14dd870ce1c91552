#pragma once

#include <memory>
#include <string>

class AdvertisingClient;
class SocialNetworkClient;

// The process-wide clients of the outside services, as their networks' libraries would be. Unless
// another client is installed, the offline local ones are made on first use, on the schedule of the
// "LocalClient" entries of the shared settings' "Advertising" and "SocialNetwork" sections.
class ServiceClients
{
public:
    static AdvertisingClient& Advertising();
    static SocialNetworkClient& SocialNetwork();
    static void Use(std::unique_ptr<AdvertisingClient> aClient);
    static void Use(std::unique_ptr<SocialNetworkClient> aClient);
    // Drops both clients (a fresh run; tests).
    static void Reset();

    // A deployment setting: the text under aKey of the entry anEntry of the shared settings' section
    // aSection. These are unit identifiers, application ids and tokens: callers pass them to the clients
    // and never log or show them. A missing one is a settings error naming the key.
    static std::string Deployment(const std::string& aSection, const std::string& anEntry,
                                  const std::string& aKey);
};
