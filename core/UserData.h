#pragma once

#include <string>

// The user's progress and options: one settings text under the preference key "Save", written from the
// globals restricted to their "SaveList".
class UserData
{
public:
    static inline const std::string kSaveKey = "Save";

    // Reads the stored text into the globals. No text, a text the reader rejects, a different version,
    // a missing or mistyped saved key: the game goes on from the globals document and the stored text is
    // overwritten with it.
    static void Load();
    // Writes the options and game globals back into the globals and stores the text.
    static void Save();
    // Deletes the stored text and saves the current globals.
    static void Reset();
};
