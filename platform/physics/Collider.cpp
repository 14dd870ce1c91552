/*
 * Ties each collider's ColliderState to the physics world and describes its shape on demand.
 * Enabling registers the state, and disabling or destroying the collider takes it out again. Most
 * setters store their value and call ShapeChanged, which either notifies the world or leaves a
 * dirty mark while the collider is outside it; GetShape then builds a fresh ColliderShape from the
 * current fields. Box and mesh colliders that were given no size or mesh ask a provider shared by
 * their whole class in Awake, so a provider has to be installed before they awake.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <fmt/format.h>

namespace platform
{

DROVIK_REGISTER_COMPONENT(Collider,
                          [](auto& t)
                          {
                              t.Field("isTrigger", &Collider::pIsTrigger);
                              // Only the name is stored as a field; GetMaterial notices when it
                              // differs from the last resolved one and loads the material then.
                              t.Field("material", &Collider::pMaterialPath);
                          });
DROVIK_REGISTER_COMPONENT(BoxCollider,
                          [](auto& t)
                          {
                              t.Field("center", &BoxCollider::pCenter);
                              t.Field("size", &BoxCollider::pSize);
                          });
DROVIK_REGISTER_COMPONENT(SphereCollider,
                          [](auto& t)
                          {
                              t.Field("center", &SphereCollider::pCenter);
                              t.Field("radius", &SphereCollider::pRadius);
                          });
DROVIK_REGISTER_COMPONENT(CapsuleCollider,
                          [](auto& t)
                          {
                              t.Field("center", &CapsuleCollider::pCenter);
                              t.Field("radius", &CapsuleCollider::pRadius);
                              t.Field("height", &CapsuleCollider::pHeight);
                              t.Field("direction", &CapsuleCollider::pDirection);
                          });
// The mesh is not a registered field: it comes from SetMesh, from CopyExtraState or from the
// provider in Awake.
DROVIK_REGISTER_COMPONENT(MeshCollider, [](auto& t) { t.Field("convex", &MeshCollider::pConvex); });

namespace
{
// A function-local static exists from its first use, so a provider can be installed even during
// the static initialisation of another source file.
BoxCollider::BoundsProvider& BoundsSource()
{
    static BoxCollider::BoundsProvider provider;
    return provider;
}

MeshCollider::MeshProvider& MeshSource()
{
    static MeshCollider::MeshProvider provider;
    return provider;
}
} // namespace

// ---- Collider -----------------------------------------------------------------------------------

Collider::Collider() : pState(std::make_unique<ColliderState>(*this))
{
    pWatchedForDestroy = true; // the contacts' records of resting pairs hold while none is marked
}

// The world is handed a reference to the state that pState owns, so a collider that is still
// registered must be taken out before that state is freed.
Collider::~Collider()
{
    if (pState->registered && pState->world != nullptr)
        pState->world->Unregister(*pState);
}

void Collider::SetTrigger(bool aTrigger)
{
    if (aTrigger == pIsTrigger)
        return;
    pIsTrigger = aTrigger;
    ShapeChanged();
}

std::shared_ptr<const PhysicMaterial> Collider::GetMaterial() const
{
    if (pMaterialPath != pResolvedPath)
    {
        // Recorded before the lookup, so a name with no file behind it is searched for and warned
        // about once, not on each call.
        pResolvedPath = pMaterialPath;
        pMaterial = pMaterialPath.empty() ? nullptr : PhysicMaterial::Load(pMaterialPath);
        if (!pMaterial && !pMaterialPath.empty())
            Log::Warning(fmt::format("[{}] Physic material \"{}\" not found", ClassName(), pMaterialPath));
    }
    return pMaterial;
}

void Collider::SetMaterial(std::shared_ptr<const PhysicMaterial> aMaterial)
{
    pMaterial = std::move(aMaterial);
    pMaterialPath = pMaterial ? pMaterial->name : std::string();
    // Marking the name as resolved makes GetMaterial return this very object instead of loading a
    // file by that name. A null material leaves both strings empty, which means the default.
    pResolvedPath = pMaterialPath;
    ShapeChanged();
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    if (GetShape().kind == ColliderKind::Character)
        return nullptr;
    // The nearest qualifying body wins, starting at the collider's own object. In the world a
    // disabled body is passed over: with a disabled one on the parent and an enabled one on the
    // grandparent, the collider belongs to the grandparent's. On an object outside the world a
    // disabled body counts too.
    for (SceneObject* o = GetSceneObject(); o != nullptr; o = o->GetParent())
        for (auto& c : o->Components())
            if (auto* body = CastComponent<Rigidbody>(c.get());
                body != nullptr && !body->IsPendingDestroy() &&
                (body->IsActiveAndEnabled() || !o->IsInWorld()))
                return body;
    return nullptr;
}

// Works from the fields and the transform as they are now, not from the registered state, so it
// also answers for a disabled collider.
Bounds Collider::GetBounds() const
{
    const ColliderShape shape = GetShape();
    const Transform* t = GetTransform();
    const Vector3 scale = t->GetLossyScale();
    Bounds mesh;
    if (shape.kind == ColliderKind::Mesh && shape.mesh)
    {
        const Bounds local = shape.mesh->GetBounds();
        mesh = Bounds(Vector3::Scale(local.center, scale), Vector3::Scale(local.Size(), scale));
        // A mirrored axis would give negative extents: a local width of 3 at scale -2 becomes a
        // size of -6. The absolute value restores a proper box.
        mesh.extents =
            Vector3(std::fabs(mesh.extents.x), std::fabs(mesh.extents.y), std::fabs(mesh.extents.z));
    }
    return ComputeGeometry(shape, mesh, t->LocalToWorldMatrix(), t->GetRotation(), scale).bounds;
}

bool Collider::Raycast(const Ray& aRay, RaycastHit& aHit, float aMaxDistance) const
{
    ColliderState& state = *pState;
    if (!state.registered || state.world == nullptr)
        return false;
    // Pending changes are brought in first, so that the checks and the ray test below see the
    // collider where it is now.
    state.world->SyncForQuery();
    const Vector3 direction = aRay.direction.Normalized();
    // Written as a negated comparison so that a NaN distance is refused as well. On this and the
    // other false returns aHit keeps its old contents.
    if (!state.world->IsQueryable(state) || direction == Vector3::zero || !(aMaxDistance >= 0.0f))
        return false;
    float distance = 0.0f;
    Vector3 normal;
    int triangle = -1;
    // An infinite aMaxDistance is accepted and cut to the physics limit. Because the direction has
    // unit length, the distance found is in world units.
    if (!RaycastGeometry(state, aRay.origin, direction, std::min(aMaxDistance, Physics::kMaxRayDistance),
                         distance, normal, triangle))
        return false;
    aHit.point = aRay.origin + direction * distance;
    aHit.normal = normal;
    aHit.distance = distance;
    aHit.triangleIndex = triangle;
    aHit.collider = const_cast<Collider*>(this);
    return true;
}

// Hands over the resolved material itself, since one given to SetMaterial may have no file that
// its name could load. The registration state stays separate for each collider.
void Collider::CopyExtraState(const Component& aSource)
{
    if (const auto* source = dynamic_cast<const Collider*>(&aSource))
    {
        pMaterial = source->pMaterial;
        pResolvedPath = source->pResolvedPath;
    }
}

void Collider::OnEnable()
{
    PhysicsWorld::Get().GetImpl().Register(*pState);
}

void Collider::OnDisable()
{
    // Leaves the world recorded in the state, without asking for the current one as OnEnable does.
    if (pState->registered && pState->world != nullptr)
        pState->world->Unregister(*pState);
}

void Collider::ShapeChanged()
{
    if (pState->registered && pState->world != nullptr)
        pState->world->ShapeChanged(*pState);
    else
        pState->shapeDirty = true;
}

// ---- Box ----------------------------------------------------------------------------------------

void BoxCollider::SetCenter(const Vector3& aCenter)
{
    pCenter = aCenter;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& aSize)
{
    pSize = aSize;
    ShapeChanged();
}

ColliderShape BoxCollider::GetShape() const
{
    ColliderShape shape;
    shape.kind = ColliderKind::Box;
    shape.center = pCenter;
    shape.size = pSize;
    return shape;
}

void BoxCollider::SetBoundsProvider(BoundsProvider aProvider)
{
    BoundsSource() = std::move(aProvider);
}

void BoxCollider::Awake()
{
    // Only a size of zero on all three axes counts as not given; a flat box such as (2, 0, 2) is
    // kept as it is.
    if (pSize.x != 0.0f || pSize.y != 0.0f || pSize.z != 0.0f)
        return;
    std::optional<Bounds> bounds;
    if (BoundsSource())
        bounds = BoundsSource()(*GetSceneObject());
    // Fitting replaces the centre along with the size, while the unit cube fallback keeps the
    // centre already set.
    if (bounds && bounds->Size() != Vector3::zero)
    {
        pCenter = bounds->center;
        pSize = bounds->Size();
    }
    else
        pSize = Vector3::one;
}

// ---- Sphere and capsule -------------------------------------------------------------------------

void SphereCollider::SetCenter(const Vector3& aCenter)
{
    pCenter = aCenter;
    ShapeChanged();
}

void SphereCollider::SetRadius(float aRadius)
{
    pRadius = aRadius;
    ShapeChanged();
}

ColliderShape SphereCollider::GetShape() const
{
    // The fields a sphere has no use for keep their defaults, so readers must look at kind before
    // using size, height or direction.
    ColliderShape shape;
    shape.kind = ColliderKind::Sphere;
    shape.center = pCenter;
    shape.radius = pRadius;
    return shape;
}

void CapsuleCollider::SetCenter(const Vector3& aCenter)
{
    pCenter = aCenter;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float aRadius)
{
    pRadius = aRadius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float aHeight)
{
    pHeight = aHeight;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int aDirection)
{
    pDirection = aDirection;
    ShapeChanged();
}

ColliderShape CapsuleCollider::GetShape() const
{
    ColliderShape shape;
    shape.kind = ColliderKind::Capsule;
    shape.center = pCenter;
    shape.radius = pRadius;
    shape.height = pHeight;
    shape.direction = pDirection;
    return shape;
}

// ---- Mesh ---------------------------------------------------------------------------------------

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> aMesh)
{
    std::string reason;
    // An invalid mesh is reported but still stored, so GetMesh returns what was set. Null skips
    // the check and clears the mesh.
    if (aMesh && !aMesh->IsValid(&reason))
        Log::Error(fmt::format("[MeshCollider] \"{}\": {}; it collides with nothing", GetSceneObject()->name,
                               reason));
    pMesh = std::move(aMesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool aConvex)
{
    if (aConvex == pConvex)
        return;
    pConvex = aConvex;
    ShapeChanged();
}

ColliderShape MeshCollider::GetShape() const
{
    ColliderShape shape;
    shape.kind = ColliderKind::Mesh;
    shape.mesh = pMesh;
    shape.convex = pConvex;
    return shape;
}

void MeshCollider::CopyExtraState(const Component& aSource)
{
    Collider::CopyExtraState(aSource);
    // The copy shares the same MeshData; the triangles are not duplicated.
    if (const auto* source = dynamic_cast<const MeshCollider*>(&aSource))
        pMesh = source->pMesh;
}

void MeshCollider::SetMeshProvider(MeshProvider aProvider)
{
    MeshSource() = std::move(aProvider);
}

void MeshCollider::Awake()
{
    // A mesh set earlier takes precedence. Without a provider, or when it returns null, the
    // collider stays without a mesh.
    if (!pMesh && MeshSource())
        pMesh = MeshSource()(*GetSceneObject());
}

} // namespace platform
