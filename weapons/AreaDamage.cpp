/*
 * Runs a blast that weakens and widens over its life. Initialize copies the blast's data and
 * prepares a projectile record, because the damage is handed to AreaDamageManager::AreaDamage in
 * that form. Update strikes what the sphere overlaps, each object once, and only then works out
 * the next values, so the first pass uses the data just as Initialize received it.
 */
#include "weapons/AreaDamage.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "weapons/AreaDamageManager.h"
#include "weapons/ProjectileManager.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vector3;

DROVIK_REGISTER_COMPONENT(AreaDamage,
                          [](auto& t)
                          {
                              t.Field("areaDamageData", &AreaDamage::areaDamageData);
                              t.Field("damagedList", &AreaDamage::damagedList);
                              t.Field("projectileData", &AreaDamage::projectileData);
                              t.Field("hitData", &AreaDamage::hitData);
                              t.Field("layerMask", &AreaDamage::layerMask);
                              t.Field("sphere", &AreaDamage::sphere);
                          });

void AreaDamage::Initialize(const AreaDamageData& anAreaDamageData, SceneObject* aSender)
{
    areaDamageData = anAreaDamageData;
    damagedList.clear();
    hitData = HitData();
    layerMask = ProjectileManager::projectileLayerMask;
    projectileData = ProjectileData();
    // Parsed before the fields below are set, since these belong to this one blast and must win
    // over the settings entry.
    GenericFunctionsScript::ParseDictionaryToClass(*Data::Shared->At("Projectiles").d()->At("AreaDamage").d(),
                                                   projectileData);
    projectileData.startPosition = areaDamageData.position;
    projectileData.direction = Vector3::up;
    projectileData.sender = aSender;
    projectileData.strength = areaDamageData.strength;
    GetTransform()->SetPosition(areaDamageData.position);
    if (AreaDamageManager::areaDamageDebug)
    {
        SceneObject* view = SceneObject::Create("AreaDamageDebug");
        view->AddComponent<platform::MeshFilter>()->SetSharedMesh(
            platform::Mesh::Primitive(platform::PrimitiveType::Sphere));
        auto* renderer = view->AddComponent<platform::MeshRenderer>();
        if (auto shared = Loader::LoadMaterial("Effects/AreaDamageDebug_Material"))
        {
            // A copy, because Update recolours it and the shared material would change for its
            // other users.
            sphereMaterial = std::make_shared<platform::Material>(*shared);
            renderer->SetSharedMaterial(sphereMaterial);
        }
        view->SetParent(GetSceneObject(), false);
        sphere = view;
    }
}

// A handle whose object is gone gives nullptr and so cannot match a live object.
bool AreaDamage::pWasDamaged(const SceneObject* anObject) const
{
    return std::any_of(damagedList.begin(), damagedList.end(),
                       [&](const platform::Ref<SceneObject>& o) { return o.Get() == anObject; });
}

void AreaDamage::Update()
{
    if (Data::pause)
        return;
    AreaDamageData& d = areaDamageData;
    // Checked at the start, so the object goes in the update after the one that brought the damage
    // to 0 or below.
    if (d.damage <= 0.0f)
    {
        platform::Destroy(GetSceneObject());
        return;
    }
    const Vector3 centre = d.position;
    std::vector<platform::Collider*> colliders =
        platform::Physics::OverlapSphere(centre, d.radius, static_cast<uint32_t>(layerMask));
    // Handles first: a hit may remove colliders (a dying target) before the later ones are looked at.
    std::vector<platform::Ref<platform::Collider>> found(colliders.begin(), colliders.end());
    for (auto it = found.rbegin(); it != found.rend(); ++it)
    {
        platform::Collider* collider = it->Get();
        if (collider == nullptr)
            continue;
        SceneObject* object = collider->GetSceneObject();
        // Remembered by object and not by collider: two colliders on one object give one hit,
        // while child objects with colliders of their own are struck separately.
        if (object == nullptr || pWasDamaged(object))
            continue;
        const Vector3 position = object->GetTransform()->GetPosition();
        if (platform::Rigidbody* body = collider->GetAttachedRigidbody())
        {
            // The push comes from a point below the centre, so things fly up and out.
            const Vector3 p = (position - (centre - Vector3::up * 7.0f)).Normalized();
            // The mass in the factor cancels out, so light and heavy bodies gain the same speed.
            // Mass 2, strength 10 and half the life left give 2 * 10 * 8 * 0.5 = 80.
            const float f = body->GetMass() * d.strength * 8.0f * d.lifePercentage;
            body->AddForce(p * f);
            // Turning the push by about 90 degrees around up gives a torque axis across the line
            // of flight, so the body tumbles; the random part varies this by up to 20 degrees.
            const float turn = 90.0f + static_cast<float>(platform::Random::Range(-20, 20));
            body->AddTorque((platform::Quaternion::AngleAxis(turn, Vector3::up) * p) * f);
        }
        projectileData.damage = d.damage;
        projectileData.lifePercentage = d.lifePercentage;
        projectileData.direction = (position - centre).Normalized();
        hitData.gameObject = object;
        // Noted before the damage goes out, as that may destroy the object.
        damagedList.emplace_back(object);
        AreaDamageManager::AreaDamage(projectileData, hitData);
    }
    if (SceneObject* view = sphere.Get())
    {
        view->GetTransform()->SetPosition(centre);
        // The scale is a diameter, so radius 3 gives 6.
        view->GetTransform()->localScale = Vector3::one * (d.radius * 2.0f);
        if (sphereMaterial)
            sphereMaterial->color = platform::Color(1.0f, 190.0f / 255.0f, 0.0f, 1.0f) * d.lifePercentage;
    }
    d.lifeTime -= platform::Time::DeltaTime();
    // With a source life of 2, source damage 100, start 1 and size 4, after 0.5 s the share is
    // 0.75, the damage 75 and the radius 1 + 0.25 * 4 = 2. A source life of 0 gives a share of 0,
    // so such a blast strikes in a single update.
    d.lifePercentage = d.sourceLifeTime > 0.0f ? d.lifeTime / d.sourceLifeTime : 0.0f;
    d.damage = d.sourceDamage * d.lifePercentage;
    // Once the life is overrun the share is negative and the radius goes beyond start + size, but
    // the damage is then no longer positive and the next update ends the blast.
    d.radius = d.start + std::max(0.0f, 1.0f - d.lifePercentage) * d.size;
}
