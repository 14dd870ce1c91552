#pragma once

#include "platform/core/Behaviour.h"

#include <string>

// Fills an interface element from the localization table before its first frame and again whenever the
// language changes: a text gets its text, an image or raw image its picture from the table's "FilePath".
class XLocalize : public platform::Behaviour
{
    DROVIK_COMPONENT(XLocalize, platform::Behaviour)

    std::string Key;      // set in the scene
    std::string filePath; // image folder last read from the table

    void LoadKey();

protected:
    void Start() override;
};
