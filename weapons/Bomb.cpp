/*
 * Gives a bomb its single starting push; the rest of its behaviour comes from Shell.
 */
#include "weapons/Bomb.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

DROVIK_REGISTER_COMPONENT(Bomb, DROVIK_NO_FIELDS);

void Bomb::Launch()
{
    // The push follows the object's own up axis, so the bomb must be turned to its flight
    // direction beforehand.
    GetSceneObject()->GetComponent<platform::Rigidbody>()->AddForce(GetTransform()->Up() * 450.0f);
}
