#pragma once

// Internal to platform/physics: the one header that includes Bullet. Only this library's sources may
// include it (Bullet's include folder is private to the library, so nothing else would compile with it).

#include "platform/core/Bounds.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <array>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform
{

class CharacterController;
class Transform;
struct BodyState;
struct ColliderState;

// Adds the time from its making to its end to the query clock when that runs; queries called from
// within a query are counted once, by the outer one.
class QueryClockScope
{
public:
    QueryClockScope();
    ~QueryClockScope();
    QueryClockScope(const QueryClockScope&) = delete;
    QueryClockScope& operator=(const QueryClockScope&) = delete;

private:
    bool pTiming = false;
};

inline btVector3 ToBullet(const Vector3& aVector)
{
    return btVector3(aVector.x, aVector.y, aVector.z);
}
inline btQuaternion ToBullet(const Quaternion& aRotation)
{
    return btQuaternion(aRotation.x, aRotation.y, aRotation.z, aRotation.w);
}
inline btTransform ToBullet(const Vector3& aPosition, const Quaternion& aRotation)
{
    return btTransform(ToBullet(aRotation), ToBullet(aPosition));
}
inline Vector3 FromBullet(const btVector3& aVector)
{
    return Vector3(static_cast<float>(aVector.x()), static_cast<float>(aVector.y()),
                   static_cast<float>(aVector.z()));
}
// Bit-for-bit equal: a transform that was not written since it was last seen.
inline bool ExactlyEqual(const Vector3& aLeft, const Vector3& aRight)
{
    return aLeft.x == aRight.x && aLeft.y == aRight.y && aLeft.z == aRight.z;
}
inline bool ExactlyEqual(const Quaternion& aLeft, const Quaternion& aRight)
{
    return aLeft.x == aRight.x && aLeft.y == aRight.y && aLeft.z == aRight.z && aLeft.w == aRight.w;
}
template <class T> void EraseValue(std::vector<T>& aList, const T& aValue)
{
    aList.erase(std::remove(aList.begin(), aList.end(), aValue), aList.end());
}

inline Quaternion FromBullet(const btQuaternion& aRotation)
{
    return Quaternion(static_cast<float>(aRotation.x()), static_cast<float>(aRotation.y()),
                      static_cast<float>(aRotation.z()), static_cast<float>(aRotation.w()));
}

// What one Bullet object stands for; its user pointer points here.
enum class ObjectKind
{
    Static,     // a collider without a body
    Body,       // a rigid body with its solid convex colliders as one compound
    Child,      // a collider that is part of a body's compound (no object of its own)
    Follower,   // a trigger or a triangle mesh of a body, carried along with it
    Controller, // a character capsule
};

struct ObjectInfo
{
    ObjectKind kind = ObjectKind::Static;
    bool trigger = false;
    bool dynamic = false;              // a simulated body (not kinematic)
    uint32_t layers = 0;               // bit per layer of its colliders
    uint32_t collidesWith = 0;         // layers any of them collides with
    const BodyState* body = nullptr;   // the body it moves with (Body, Follower)
    ColliderState* collider = nullptr; // its collider (all but Body)
    BodyState* bodyState = nullptr;    // Body
};

inline const ObjectInfo* InfoOf(const btCollisionObject* anObject)
{
    return anObject != nullptr ? static_cast<const ObjectInfo*>(anObject->getUserPointer()) : nullptr;
}

// The box round a standing character capsule that its still move depends on, kept by the broadphase.
struct StandingRegion
{
    btDbvtNode* leaf = nullptr;
    bool stirred = false;                      // a box was placed over it since it was placed
    const btCollisionObject* around = nullptr; // the capsule's own object, which does not count
};

// Bullet's broadphase, which also keeps the regions round standing capsules, in a tree of their own that
// the queries never walk. Whenever it places an object's box anew (the object made, or moved beyond the
// margin kept round its box) it marks the regions under it; it counts the objects it lets go, since a
// region's list of what lies in it may then name one gone.
class Broadphase : public btDbvtBroadphase
{
public:
    btBroadphaseProxy* createProxy(const btVector3& aMin, const btVector3& aMax, int aShapeType,
                                   void* anObject, int aGroup, int aMask, btDispatcher* aDispatcher) override;
    void destroyProxy(btBroadphaseProxy* aProxy, btDispatcher* aDispatcher) override;
    void setAabb(btBroadphaseProxy* aProxy, const btVector3& aMin, const btVector3& aMax,
                 btDispatcher* aDispatcher) override;

    // Places a region (its mark cleared), or takes it away.
    void PlaceRegion(StandingRegion& aRegion, const Vector3& aMin, const Vector3& aMax,
                     const btCollisionObject* anAround);
    void DropRegion(StandingRegion& aRegion);
    uint64_t Removals() const { return pRemovals; }

private:
    void Stir(const btBroadphaseProxy& aProxy);

    btDbvt pRegions;
    uint64_t pRemovals = 0;
};

// A collider's shape placed in the world, for the scene queries.
struct WorldGeometry
{
    Vector3 position;    // centre of the shape (mesh: its object's origin)
    Quaternion rotation; // orientation of the shape's frame
    Vector3 halfExtents; // box
    float radius = 0.0f; // sphere, capsule
    Vector3 segmentA;    // capsule axis ends (world), sphere centres of the hemispheres
    Vector3 segmentB;
    Bounds bounds;
};

// Triangles of a mesh collider with its object's scale applied, and what Bullet builds from them.
struct MeshShape
{
    std::vector<btScalar> vertices; // x, y, z per vertex
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    Bounds localBounds;
    // The Bullet shape built over them as they are (owned by the collider's state); none for a hull.
    btBvhTriangleMeshShape* triangles = nullptr;
    // Convex: the hull as outward triangles, three corners each.
    std::vector<Vector3> hull;
};

// One transform that colliders or bodies (or their descendants) sit under, watched so that only
// what changed is looked at. Kept parents first, so world placements are worked out from the parent's.
struct TransformTrack
{
    Transform* transform = nullptr;
    SceneObject* object = nullptr;
    std::shared_ptr<ObjectLife> life;
    SceneObject* parentObject = nullptr;
    int parent = -1;
    std::vector<int> children;
    // World values worked out from the local ones.
    Matrix4x4 world;
    Quaternion rotation;
    Vector3 scale;
    uint64_t pass = 0;   // the update that last looked at them
    bool placed = false; // worked out at least once
    std::vector<ColliderState*> colliders;
    std::vector<BodyState*> bodies;
};

struct ColliderState
{
    explicit ColliderState(Collider& anOwner) : owner(&anOwner) {}

    Collider* owner;
    PhysicsWorld::Impl* world = nullptr;
    bool registered = false; // enabled on an active object: in the world's lists
    bool attached = false;   // in Bullet (own object or a body's compound)
    uint64_t serial = 0;     // order of joining the world
    size_t slot = 0;         // in the world's list of colliders
    int track = -1;
    BodyState* body = nullptr;
    int childIndex = -1; // in the body's compound
    ObjectKind kind = ObjectKind::Static;
    bool shapeDirty = true;
    bool empty = false; // nothing to collide with (a mesh collider without triangles)
    ColliderShape shape;
    Vector3 builtScale;              // the object scale the Bullet shape was built for
    std::unique_ptr<MeshShape> mesh; // before the shape built over it, which goes first
    std::unique_ptr<btCollisionShape> bulletShape;
    std::unique_ptr<btCollisionObject> object; // its own Bullet object (all but body children)
    ObjectInfo info;
    WorldGeometry geometry;
    // Placement in the body's frame (children); Bullet leaves its own types unset, and a child is placed
    // before its compound is first built.
    btTransform childLocal = btTransform::getIdentity();
    int layer = 0;
    float friction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
    float volume = 0.0f;
    Vector3 localCentroid; // in the shape's frame
    // Character capsules: the swept capsule (grown by the skin width) and an object to test overlaps with.
    std::unique_ptr<btCapsuleShape> sweepShape;
    std::unique_ptr<btCollisionObject> probe;
    StandingRegion region;
};

struct BodyState
{
    explicit BodyState(Rigidbody& anOwner) : owner(&anOwner) {}

    Rigidbody* owner;
    PhysicsWorld::Impl* world = nullptr;
    bool registered = false;
    bool created = false; // in Bullet
    // Read by the per-step walks over every body, so kept beside the flags above.
    bool movePosition = false;
    bool moveRotation = false;
    // Known to be asleep at rest with nothing added since the last step: the force pass leaves it alone.
    // Whatever adds to it, wakes it or sets its velocity clears this.
    bool settled = false;
    uint64_t serial = 0;
    size_t slot = 0; // in the world's list of bodies
    int track = -1;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    ObjectInfo info;
    std::vector<ColliderState*> children; // in compound order
    std::vector<ColliderState*> followers;
    bool compoundDirty = true;
    Vector3 comOffset; // centre of mass from the object's origin, in the body's axes (world units)
    Vector3 inertia;
    float volume = 0.0f;
    // Added since the last step.
    Vector3 force;
    Vector3 torque;
    Vector3 acceleration;
    Vector3 angularAcceleration;
    Vector3 impulse;
    Vector3 angularImpulse;
    Vector3 velocityChange;
    Vector3 angularVelocityChange;
    Vector3 targetPosition;
    Quaternion targetRotation;
    Vector3 stepVelocity; // before the step, for the collisions' relative velocity
    // Put to sleep before it joined Bullet: it joins asleep, once its compound is built.
    bool asleepOnCreation = false;
};

// Nearest obstacle of a capsule sweep.
struct SweepHit
{
    bool hit = false;
    float distance = 0.0f;
    Vector3 normal;
    Vector3 point;
    ColliderState* collider = nullptr;
};

// One touching point of two colliders after a step, the collider that joined first as a.
struct ContactRecord
{
    ColliderState* a;
    ColliderState* b;
    Vector3 point;
    Vector3 normal; // from b toward a
    float separation;
    uint64_t serialA;
    uint64_t serialB;
    bool trigger; // either collider is one (a change to that starts the records afresh)
};

class PhysicsPairFilter;
struct PhysicsEvent; // a contact or trigger callback to deliver, in PhysicsContacts.cpp

// The dynamics world, with static colliders kept in the broadphase only. They never move by themselves
// nor join islands, and a city has thousands of them, which Bullet's step would otherwise walk in
// several passes (kinematic state, boxes, islands) every step.
class DynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Any object: a rigid body, a static collider (broadphase only) or a moving one.
    void AddObject(btCollisionObject& anObject);
    void RemoveObject(btCollisionObject& anObject);

protected:
    // Leaves out bodies asleep: a city's props, most of the time. Their predicted placement is never
    // read while they sleep (boxes of inactive bodies are not refreshed, and a body woken during a step
    // is integrated from its own placement), so skipping them changes nothing.
    void predictUnconstraintMotion(btScalar aStep) override;
};

struct PhysicsWorld::Impl
{
    Impl(PhysicsWorld& aWorld, Engine& anEngine);
    ~Impl();

    enum class SyncMode
    {
        Query,      // what changed
        Full,       // the same (every change is seen by its transform's watch)
        BeforeStep, // what changed, and layer changes
        AfterStep,  // what the step moved, as placed by the step (no teleports)
    };

    // Registration, from the components' enable and disable.
    void Register(ColliderState& aCollider);
    void Unregister(ColliderState& aCollider);
    void Register(BodyState& aBody);
    void Unregister(BodyState& aBody);
    void ShapeChanged(ColliderState& aCollider);
    void BodyChanged(BodyState& aBody); // kinematic switch, gravity, constraints, mass
    void CompoundChanged(BodyState& aBody)
    {
        aBody.compoundDirty = true;
        compoundsDirty = true;
    }

    void Sync(SyncMode aMode);
    void SyncForQuery()
    {
        if (autoSync)
            Sync(SyncMode::Query);
    }
    void Step(float aStep);

    // Queries.
    bool Raycast(const Ray& aRay, float aMaxDistance, uint32_t aMask, RaycastHit* aNearest,
                 std::vector<RaycastHit>* anAll);
    std::vector<Collider*> OverlapSphere(const Vector3& aCenter, float aRadius, uint32_t aMask);
    // Capsule sweep of a character capsule from aFrom (centre) by aMotion against what blocks it.
    SweepHit Sweep(ColliderState& aController, const Vector3& aFrom, const Vector3& aMotion);
    // Pushes a character capsule centred at aCenter out of what it overlaps; returns the new centre.
    Vector3 Depenetrate(ColliderState& aController, const Vector3& aCenter);

    // The collider a Bullet object stands for (aChildIndex picks a body's child).
    static ColliderState* Resolve(const btCollisionObject* anObject, int aChildIndex);
    bool IsQueryable(const ColliderState& aCollider) const;

    void SetGravity(const Vector3& aGravity);

    // ---- internals ----
    int AddTrack(Transform* aTransform);
    void RebuildTracks();
    // The track at anIndex follows its object to a new parent.
    void MoveTrack(int anIndex);
    void UpdateTracks(std::vector<int>& aChanged);
    void ForgetTracks();
    void AttachCollider(ColliderState& aCollider);
    void DetachCollider(ColliderState& aCollider);
    void CreateBody(BodyState& aBody);
    void DestroyBody(BodyState& aBody);
    void RebuildCompound(BodyState& aBody);
    void RebuildShape(ColliderState& aCollider);
    void PlaceCollider(ColliderState& aCollider, bool aWakeNeighbours);
    void PlaceBody(BodyState& aBody);
    void AddObject(btCollisionObject& anObject);
    void RefreshPairs(btCollisionObject& anObject);
    void WakeBodiesIn(const Bounds& aBounds);
    void UpdateObjectInfo(BodyState& aBody);
    void UpdateColliderInfo(ColliderState& aCollider);
    void ResolveMaterial(ColliderState& aCollider);
    BodyState* FindBody(const ColliderState& aCollider) const;
    void ApplyForces(BodyState& aBody, float aStep);
    void WriteBack(BodyState& aBody);
    void DeliverContacts();
    void CollectContacts(bool aReusable, bool aMarked, std::vector<PhysicsEvent>& anEvents,
                         std::vector<PhysicsEvent>& anExits);
    // sortedOrder: the records by the pair's serials, then the manifolds' order.
    void SortContactRecords();
    void Compact();

    PhysicsWorld& owner;
    Engine& engine;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<Broadphase> broadphase;
    std::unique_ptr<PhysicsPairFilter> pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<DynamicsWorld> world;
    Vector3 gravity;
    bool autoSync = true;
    int64_t steps = 0;
    uint64_t nextSerial = 1;

    std::vector<ColliderState*> colliders; // joining order; nullptr where one left
    std::vector<BodyState*> bodies;
    size_t colliderHoles = 0;
    size_t bodyHoles = 0;
    std::vector<ColliderState*> pendingColliders; // to place (or re-place) in Bullet at the next sync
    std::vector<BodyState*> pendingBodies;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes; // kept until compounds stop using them
    std::vector<std::unique_ptr<MeshShape>> retiredMeshes;

    std::vector<TransformTrack> tracks;
    std::unordered_map<const Transform*, int> trackIndex;
    bool tracksStale = false;
    // Colliders and bodies of destroyed objects since the tracks were last built: their tracks stay
    // behind until then (an unloaded scene leaves one for each of its objects). A deactivated object
    // keeps its track for when it comes back, so it does not count.
    size_t destroyedUsers = 0;
    std::vector<size_t> bodyTracks; // tracks with bodies, in order
    bool bodyTracksStale = true;
    TransformWatch watch;     // tracks whose transforms changed
    std::vector<int> dirty;   // tracks to work out again
    std::vector<int> walk;    // scratch of UpdateTracks
    std::vector<int> changed; // scratch of Sync
    uint64_t trackPasses = 0;
    bool compoundsDirty = false;
    std::array<uint32_t, 32> collisionMatrix{};
    uint64_t seenLayerChanges = 0; // ObjectLayer::Changes() at the last look at the layers

    // Collider pairs touching after the last step, ordered by the colliders' serials.
    struct Touch
    {
        uint64_t serialA = 0;
        uint64_t serialB = 0;
        bool trigger = false;
        Ref<Collider> a;
        Ref<Collider> b;
    };
    std::vector<Touch> touching;
    std::vector<Touch> touchScratch;
    // The pairs of touching that hold a trigger, with their colliders: a step in which every manifold
    // slept as before reports only these (they stay).
    struct TriggerTouch
    {
        size_t touch = 0;
        ColliderState* a = nullptr;
        ColliderState* b = nullptr;
    };
    std::vector<TriggerTouch> triggerTouches;
    // Manifolds between two objects that sleep (or never move) are left alone by Bullet's step, so
    // their records of the step before still hold while no collider came, went or changed (less the
    // points of colliders marked for destruction since). By the manifolds' order in the last step.
    struct ManifoldRecords
    {
        const btPersistentManifold* manifold = nullptr;
        const btCollisionObject* body0 = nullptr;
        const btCollisionObject* body1 = nullptr;
        bool asleep = false; // both objects inactive after that step
        uint32_t first = 0;  // its records in lastRecords
        uint32_t count = 0;
    };
    std::vector<ManifoldRecords> manifoldRecords;
    std::vector<ManifoldRecords> manifoldScratch;
    std::vector<ContactRecord> lastRecords; // the last step's records in the manifolds' order
    uint64_t contactEpoch = 0;              // bumped by every change to what contacts resolve to
    uint64_t recordsEpoch = ~uint64_t{0};   // contactEpoch when lastRecords were made
    uint64_t recordsDestroyMarks = 0;
    std::vector<ContactRecord> contactRecords; // this step's, in the manifolds' order
    std::vector<uint32_t> sortedOrder;         // indices into contactRecords
};

// Ray and overlap tests on one collider's world geometry.
bool RaycastGeometry(const ColliderState& aCollider, const Vector3& anOrigin, const Vector3& aDirection,
                     float aMaxDistance, float& aDistance, Vector3& aNormal, int& aTriangle);
bool OverlapGeometry(const ColliderState& aCollider, const Vector3& aCenter, float aRadius);
// The point of a collider nearest to aPoint (meshes look within aSearch of it).
Vector3 ClosestPointOnCollider(const ColliderState& aCollider, const Vector3& aPoint, float aSearch);
// The nearest points of segment anA-aB and a collider, starting from aGuess on the collider; false when
// they touch or overlap (no direction between them).
bool ClosestBetween(const ColliderState& aCollider, const Vector3& anA, const Vector3& aB,
                    const Vector3& aGuess, float aSearch, Vector3& aOnSegment, Vector3& aOnCollider);
// World geometry of a shape placed by a world matrix, rotation and scale; aMeshBounds are a mesh's
// local bounds with the scale applied.
WorldGeometry ComputeGeometry(const ColliderShape& aShape, const Bounds& aMeshBounds, const Matrix4x4& aWorld,
                              const Quaternion& aRotation, const Vector3& aScale);
inline WorldGeometry ComputeGeometry(const ColliderState& aCollider, const Matrix4x4& aWorld,
                                     const Quaternion& aRotation, const Vector3& aScale)
{
    return ComputeGeometry(aCollider.shape,
                           aCollider.mesh != nullptr ? aCollider.mesh->localBounds : Bounds(), aWorld,
                           aRotation, aScale);
}
// Builds the Bullet shape (and mesh data) of a collider for an object scale; sets volume and centroid.
void BuildShape(ColliderState& aCollider, const Vector3& aScale);

} // namespace platform
