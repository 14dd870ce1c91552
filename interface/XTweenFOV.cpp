/*
 * Drives a camera's field of view between two angles. SetValue looks for the camera and, on
 * finding one, captures its angle, loads both ends and sets hasCamera, without which ChangeValue
 * does nothing. ObjectType writes the blended angle to the camera.
 */
#include "interface/XTweenFOV.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

DROVIK_REGISTER_COMPONENT(XTweenFOV,
                          [](auto& t)
                          {
                              t.Field("from", &XTweenFOV::from);
                              t.Field("startFOV", &XTweenFOV::startFOV);
                              t.Field("to", &XTweenFOV::to);
                              t.Field("endFOV", &XTweenFOV::endFOV);
                              t.Field("type", &XTweenFOV::type);
                              t.Field("value", &XTweenFOV::value);
                              t.Field("hasCamera", &XTweenFOV::hasCamera);
                          });

void XTweenFOV::SetValue()
{
    if (const platform::Camera* camera = GetSceneObject()->GetComponent<platform::Camera>())
    {
        value = camera->fieldOfView;
        hasCamera = true;
        startFOV = from;
        endFOV = to;
        return;
    }
    // hasCamera stays as it was: if no earlier call found a camera, ChangeValue returns at once.
    platform::Log::Error("[XTweenFOV] " + GetSceneObject()->name +
                         " is missing a Camera, Tween requires Camera component to do it's job.");
}

void XTweenFOV::ChangeValue(float aFactor)
{
    if (!hasCamera)
        return;
    // From 50 to 30 with a factor of 0.5 this gives 40.
    value = startFOV + (endFOV - startFOV) * aFactor;
    ObjectType();
}

void XTweenFOV::ObjectType()
{
    // Looked up on each write, so a camera removed since SetValue is simply skipped.
    if (platform::Camera* camera = GetSceneObject()->GetComponent<platform::Camera>())
        camera->fieldOfView = value;
}

void XTweenFOV::SetStartValue()
{
    startFOV = value;
    endFOV = to;
}

void XTweenFOV::SetEndValue()
{
    startFOV = from;
    endFOV = value;
}
