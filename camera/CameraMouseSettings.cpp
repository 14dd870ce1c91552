/*
 * Registers the look settings by field name, so that an entry of the section "CameraMouseSettings"
 * can be bound onto the record.
 */
#include "camera/CameraMouseSettings.h"

DROVIK_REGISTER_RECORD(CameraMouseSettings, void,
                       [](auto& t)
                       {
                           t.Field("invertMouse", &CameraMouseSettings::invertMouse);
                           t.Field("mouseLookX", &CameraMouseSettings::mouseLookX);
                           t.Field("mouseLookY", &CameraMouseSettings::mouseLookY);
                           t.Field("mouseLookXLimit", &CameraMouseSettings::mouseLookXLimit);
                           t.Field("mouseLookYLimit", &CameraMouseSettings::mouseLookYLimit);
                           t.Field("mouseSensitivity", &CameraMouseSettings::mouseSensitivity);
                           t.Field("x", &CameraMouseSettings::x);
                           // Live state as well as a setting: CameraScript saves y and storedY
                           // before it rebuilds this record and restores them after binding.
                           t.Field("y", &CameraMouseSettings::y);
                           t.Field("storedY", &CameraMouseSettings::storedY);
                       });
