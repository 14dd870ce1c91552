#pragma once

// Shows and frees, or hides and locks, the mouse cursor on desktop builds.
class CursorManager
{
public:
    // True frees and shows the cursor, false locks and hides it; nothing on touch builds.
    static void SetCursor(bool aState);
};
