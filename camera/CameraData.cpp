/*
 * Registers the fields of CameraData by name, which lets CameraManager find one of them from a
 * string and read or write it through its type description.
 */
#include "camera/CameraData.h"

DROVIK_REGISTER_RECORD(CameraData, void,
                       [](auto& t)
                       {
                           t.Field("allowInput", &CameraData::allowInput);
                           t.Field("debug", &CameraData::debug);
                           t.Field("id", &CameraData::id);
                           // An enumeration field: settings and callers give it by enumerator
                           // name, and the names are those listed in
                           // EnumInfoOf<CameraManager::STATES>, so a new state has to be added
                           // there too.
                           t.Field("state", &CameraData::state);
                           t.Field("settings", &CameraData::settings);
                           t.Field("useUnscaledDeltaTime", &CameraData::useUnscaledDeltaTime);
                           t.Field("deltaTime", &CameraData::deltaTime);
                           t.Field("lastframe", &CameraData::lastframe);
                           t.Field("currentframe", &CameraData::currentframe);
                           t.Field("myDelta", &CameraData::myDelta);
                           t.Field("shake", &CameraData::shake);
                           t.Field("shakeIntensity", &CameraData::shakeIntensity);
                           t.Field("shakeSourceRotation", &CameraData::shakeSourceRotation);
                           t.Field("shakeTargetRotation", &CameraData::shakeTargetRotation);
                       });
