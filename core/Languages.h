#pragma once

#include <string>

// Picks the language file from the player's language and the branding of the globals document.
class Languages
{
public:
    // Loads the file of Data::language (English takes the branding's own file) and refreshes every
    // localized element; also what a change of language in the settings runs.
    static void Init();
    // The language file's name for a language and a branding: "English" gives the branding's English
    // file, any other language its own file.
    static std::string FileFor(const std::string& aLanguage, const std::string& aBranding);
};
