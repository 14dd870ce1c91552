#pragma once

// Picks the language file from the branding of the globals document.
class Languages
{
public:
    static void Init();
};
