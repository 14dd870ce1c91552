/*
 * Sets the cursor's lock mode and visibility together from one flag, leaving both untouched when
 * GameData::mobile is set.
 */
#include "interface/CursorManager.h"

#include "core/GameData.h"
#include "platform/core/Application.h"

void CursorManager::SetCursor(bool aState)
{
    if (GameData::mobile)
        return;
    platform::Cursor::SetLockState(aState ? platform::CursorLockMode::None
                                          : platform::CursorLockMode::Locked);
    platform::Cursor::SetVisible(aState);
}
