/*
 * Registers the data records of the follow camera, pairing each registered member with a text
 * name. It holds tables only: CameraScript rebuilds a CameraSettingsFollow from the set named in
 * its camera data, then reads and updates the same record as it runs. The ray and hit records come
 * first here, and the follow record holds one of each as its latest view-blocking test.
 */
#include "camera/CameraSettingsFollow.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

DROVIK_REGISTER_RECORD(CameraRay, void,
                       [](auto& t)
                       {
                           t.Field("origin", &CameraRay::origin);
                           t.Field("direction", &CameraRay::direction);
                       });

DROVIK_REGISTER_RECORD(CameraRayCastHit, void,
                       [](auto& t)
                       {
                           t.Field("found", &CameraRayCastHit::found);
                           t.Field("point", &CameraRayCastHit::point);
                           t.Field("normal", &CameraRayCastHit::normal);
                           t.Field("distance", &CameraRayCastHit::distance);
                       });

// Every member of the class is listed, both what describes a set (offsets, smoothing, fov) and
// what belongs to the running camera (previousUp, ray, rayCastHit, the three guides). A member
// added to the class gets no entry by itself; it needs its own line here.
DROVIK_REGISTER_RECORD(CameraSettingsFollow, void,
                       [](auto& t)
                       {
                           t.Field("parentToTarget", &CameraSettingsFollow::parentToTarget);
                           t.Field("useTargetUp", &CameraSettingsFollow::useTargetUp);
                           t.Field("previousUp", &CameraSettingsFollow::previousUp);
                           t.Field("targetUpLerp", &CameraSettingsFollow::targetUpLerp);
                           t.Field("targetName", &CameraSettingsFollow::targetName);
                           t.Field("target", &CameraSettingsFollow::target);
                           t.Field("targetOffset", &CameraSettingsFollow::targetOffset);
                           t.Field("lookAtName", &CameraSettingsFollow::lookAtName);
                           t.Field("lookAt", &CameraSettingsFollow::lookAt);
                           t.Field("lookAtOffset", &CameraSettingsFollow::lookAtOffset);
                           t.Field("positionName", &CameraSettingsFollow::positionName);
                           t.Field("position", &CameraSettingsFollow::position);
                           t.Field("positionOffset", &CameraSettingsFollow::positionOffset);
                           t.Field("lerpMultiplier", &CameraSettingsFollow::lerpMultiplier);
                           t.Field("lerp", &CameraSettingsFollow::lerp);
                           t.Field("fov", &CameraSettingsFollow::fov);
                           // This is the name of an entry, not the look settings themselves; those
                           // sit in CameraScript::mouseSettings.
                           t.Field("mouseSettings", &CameraSettingsFollow::mouseSettings);
                           t.Field("rayCasting", &CameraSettingsFollow::rayCasting);
                           // A bit mask with one bit per layer, not a layer number: the default
                           // 0x6001 is 0x4000 + 0x2000 + 0x1, so bits 14, 13 and 0 are set, one
                           // for each of the three layers that block the view.
                           t.Field("rayCastLayers", &CameraSettingsFollow::rayCastLayers);
                           t.Field("pullInMinDistance", &CameraSettingsFollow::pullInMinDistance);
                           t.Field("ray", &CameraSettingsFollow::ray);
                           t.Field("rayCastHit", &CameraSettingsFollow::rayCastHit);
                           t.Field("cameraTarget", &CameraSettingsFollow::cameraTarget);
                           t.Field("cameraLookAt", &CameraSettingsFollow::cameraLookAt);
                           t.Field("cameraPosition", &CameraSettingsFollow::cameraPosition);
                       });

// Registered without fields because the classes are empty, though CameraScript still holds a
// member of each.
DROVIK_REGISTER_RECORD(CameraSettingsMimic, void, DROVIK_NO_FIELDS);
DROVIK_REGISTER_RECORD(CameraSettingsFree, void, DROVIK_NO_FIELDS);
