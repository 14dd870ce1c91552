// Trigger and collision callbacks: the touching collider pairs after each step, compared with the
// pairs of the step before, delivered to the behaviours of both objects.
#include "platform/core/Behaviour.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace platform
{

namespace
{
// Contact points farther apart than this do not count as touching (Bullet keeps points a little
// beyond contact to warm-start the solver).
constexpr btScalar kTouchDistance = 0.01f;

// Appends handles rather than raw pointers. The list is walked while callbacks run, and a callback
// may destroy a component that is still waiting in it. A null object adds nothing.
void AddBehaviours(SceneObject* anObject, std::vector<Ref<Behaviour>>& aList)
{
    if (anObject == nullptr)
        return;
    for (auto& c : anObject->Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            aList.emplace_back(b);
}

// Asked right before a call, not when the list of receivers is built, so a behaviour that an
// earlier callback disabled or marked for destruction is passed over. Null stands for a handle
// whose behaviour is gone.
bool Receives(const Behaviour* aBehaviour)
{
    return aBehaviour != nullptr && aBehaviour->IsActiveAndEnabled() && !aBehaviour->IsPendingDestroy();
}
} // namespace

// ---- Contacts -----------------------------------------------------------------------------------

ColliderState* PhysicsWorld::Impl::Resolve(const btCollisionObject* anObject, int aChildIndex)
{
    const ObjectInfo* info = InfoOf(anObject);
    if (info == nullptr)
        return nullptr;
    // An object that is not a body stands for one collider, so the child index has no say here.
    if (info->kind != ObjectKind::Body)
        return info->collider;
    // A body carries its colliders as children, and Bullet's index picks the one that was touched.
    const auto& children = info->bodyState->children;
    if (aChildIndex >= 0 && static_cast<size_t>(aChildIndex) < children.size())
        return children[static_cast<size_t>(aChildIndex)];
    // An index outside the list, such as -1, is still clear when the body has a single child. With
    // two or more children the touched one is unknown, so the answer is nullptr and the callers
    // skip the contact.
    return children.size() == 1 ? children.front() : nullptr;
}

bool PhysicsWorld::Impl::IsQueryable(const ColliderState& aCollider) const
{
    // These flags come first because the checks below go through the owner and its object.
    if (!aCollider.registered || !aCollider.attached || aCollider.empty)
        return false;
    const Collider& c = *aCollider.owner;
    // An object marked for destruction still exists until it is removed, but contacts and queries
    // must stop seeing it as soon as it is marked.
    return !c.IsPendingDestroy() && !c.GetSceneObject()->IsPendingDestroy();
}

// One callback round for a pair of colliders, gathered while no game code runs and delivered
// afterwards. It refers to colliders and bodies by handle because an earlier callback in the same
// delivery may have removed them.
struct PhysicsEvent
{
    enum class Kind
    {
        Exit,
        Enter,
        Stay,
    };
    Kind kind = Kind::Enter;
    bool trigger = false;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    // The velocities and the points are filled in just for a collision that begins; trigger events
    // leave them as they are.
    Vector3 velocityA;
    Vector3 velocityB;
    // Copies of the records. Delivery reads the point, normal and separation from them and finds
    // the colliders through the handles above, not through the records' raw pointers.
    std::vector<ContactRecord> points;
};

namespace
{

// The velocity reported for one side of a new collision. A controller answers for itself, a
// kinematic body gives Bullet's current value, and a simulated body gives the stored stepVelocity
// instead of the value Bullet holds now. A collider without a created body counts as standing
// still.
Vector3 VelocityOf(const ColliderState& aCollider)
{
    if (aCollider.kind == ObjectKind::Controller)
        return static_cast<const CharacterController*>(aCollider.owner)->GetVelocity();
    if (aCollider.body == nullptr || !aCollider.body->created)
        return Vector3::zero;
    const btRigidBody& rb = *aCollider.body->body;
    return rb.isKinematicObject() ? FromBullet(rb.getLinearVelocity()) : aCollider.body->stepVelocity;
}

// The collider's own object comes first, then the body's object if it is a different one, so
// behaviours on a shared object are not called twice. The list is complete before the first call:
// a behaviour added by a callback does not hear of the event being delivered.
std::vector<Ref<Behaviour>> ReceiversOf(Collider* aCollider, Rigidbody* aBody)
{
    std::vector<Ref<Behaviour>> receivers;
    SceneObject* own = aCollider->GetSceneObject();
    AddBehaviours(own, receivers);
    if (aBody != nullptr && aBody->GetSceneObject() != own)
        AddBehaviours(aBody->GetSceneObject(), receivers);
    return receivers;
}

// Tells one side of a pair about the other; DeliverContacts calls it once per side. The relative
// velocity is the other side's minus this side's. The records hold the normal pointing from the
// second collider towards the first, so aFlip turns it for the second side and both sides see it
// point towards themselves.
void SendCollision(Collider* aThis, Rigidbody* aThisBody, Collider* anOther, Rigidbody* anOtherBody,
                   const Vector3& aRelativeVelocity, const std::vector<ContactRecord>& aPoints, bool aFlip)
{
    Collision collision;
    collision.collider = anOther;
    collision.rigidbody = anOtherBody;
    // With a body, the reported object is the body's, even when the collider sits on a different
    // object below it.
    SceneObject* other = anOtherBody != nullptr ? anOtherBody->GetSceneObject() : anOther->GetSceneObject();
    collision.sceneObject = other;
    collision.transform = other->GetTransform();
    collision.relativeVelocity = aRelativeVelocity;
    for (const ContactRecord& p : aPoints)
        collision.contacts.push_back({p.point, aFlip ? -p.normal : p.normal, p.separation, aThis, anOther});
    for (Ref<Behaviour>& ref : ReceiversOf(aThis, aThisBody))
        if (Behaviour* b = ref.Get(); Receives(b))
            CallGuarded(b, [b, &collision] { b->OnCollisionEnter(collision); });
}

// The other collider comes as a handle and is looked up again for each receiver. If one receiver
// destroys it, the remaining receivers are skipped instead of getting a dead pointer.
void SendTrigger(PhysicsEvent::Kind aKind, Collider* aThis, Rigidbody* aThisBody,
                 const Ref<Collider>& anOther)
{
    for (Ref<Behaviour>& ref : ReceiversOf(aThis, aThisBody))
    {
        Behaviour* b = ref.Get();
        Collider* other = anOther.Get();
        if (!Receives(b) || other == nullptr)
            continue;
        if (aKind == PhysicsEvent::Kind::Enter)
            CallGuarded(b, [b, other] { b->OnTriggerEnter(other); });
        else if (aKind == PhysicsEvent::Kind::Stay)
            CallGuarded(b, [b, other] { b->OnTriggerStay(other); });
        else
            CallGuarded(b, [b, other] { b->OnTriggerExit(other); });
    }
}
} // namespace

// Sorts indices by the pair of serials and leaves the records where they are, because
// manifoldRecords refers to them by position. Records with pairs (5,7), (2,9), (2,3) give the
// order 2, 1, 0. Points of one pair end up side by side, which the merge in CollectContacts relies
// on.
void PhysicsWorld::Impl::SortContactRecords()
{
    const std::vector<ContactRecord>& records = contactRecords;
    // Resting contacts come in the same order step after step: when the pairs are those of the last
    // step, in the same order, so is their sorted order.
    bool same = records.size() == lastRecords.size() && records.size() == sortedOrder.size();
    for (size_t i = 0; same && i < records.size(); ++i)
        same = records[i].serialA == lastRecords[i].serialA && records[i].serialB == lastRecords[i].serialB;
    if (same)
        return;
    sortedOrder.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        sortedOrder[i] = static_cast<uint32_t>(i);
    // The index breaks ties, so points of the same pair keep the order of the manifolds although
    // std::sort itself does not promise that.
    std::sort(sortedOrder.begin(), sortedOrder.end(),
              [&records](uint32_t i, uint32_t j)
              {
                  const ContactRecord& x = records[i];
                  const ContactRecord& y = records[j];
                  if (x.serialA != y.serialA)
                      return x.serialA < y.serialA;
                  return x.serialB != y.serialB ? x.serialB < y.serialB : i < j;
              });
}

// The touching pairs of this step from Bullet's manifolds, compared with the last step's: the events
// of pairs that start or stop touching, and of the triggers'.
void PhysicsWorld::Impl::CollectContacts(bool aReusable, bool aMarked, std::vector<PhysicsEvent>& anEvents,
                                         std::vector<PhysicsEvent>& anExits)
{
    // Both values are noted before callbacks run. A mark set by a callback of this step therefore
    // shows up as a difference in the next DeliverContacts.
    recordsEpoch = contactEpoch;
    recordsDestroyMarks = Lifecycle::WatchedMarks();
    // The last step's records stay for the manifolds that slept through this one; both lists are
    // kept between steps, so there is no allocation.
    std::swap(contactRecords, lastRecords);
    std::vector<ContactRecord>& records = contactRecords;
    records.clear();
    // A manifold's points mostly resolve to the same two colliders: the last answers are kept.
    const ColliderState* checked[2] = {nullptr, nullptr};
    bool checkedResult[2] = {false, false};
    // Remembers the last answer for each side. It cannot go stale within this function, since no
    // callback runs until the events are delivered.
    auto queryable = [this, &checked, &checkedResult](const ColliderState* aCollider, int aSide)
    {
        if (aCollider != checked[aSide])
        {
            checked[aSide] = aCollider;
            checkedResult[aSide] = IsQueryable(*aCollider);
        }
        return checkedResult[aSide];
    };
    std::vector<ManifoldRecords>& seen = manifoldScratch;
    seen.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* body0 = m->getBody0();
        const btCollisionObject* body1 = m->getBody1();
        // The start offset is taken before the manifold adds its records; the count is filled in
        // once they are there.
        ManifoldRecords entry{
            m, body0, body1, !body0->isActive() && !body1->isActive(), static_cast<uint32_t>(records.size()),
            0};
        const size_t index = static_cast<size_t>(i);
        // The records of a pair of sleeping bodies are copied instead of rebuilt. The manifold
        // must sit at the same index, join the same two bodies and have been asleep last time too.
        // The bodies are compared as well because Bullet may reuse a manifold's memory for another
        // pair. A manifold that moved to another index is simply read afresh.
        if (aReusable && entry.asleep && index < manifoldRecords.size())
            if (const ManifoldRecords& last = manifoldRecords[index];
                last.manifold == m && last.body0 == body0 && last.body1 == body1 && last.asleep)
            {
                // The offsets refer to the last step's list, which the swap above moved to
                // lastRecords. A first of 10 with a count of 4 covers records 10 to 13.
                const auto from = lastRecords.begin() + static_cast<std::ptrdiff_t>(last.first);
                const auto to = from + static_cast<std::ptrdiff_t>(last.count);
                if (!aMarked)
                    records.insert(records.end(), from, to);
                else
                    for (auto r = from; r != to; ++r)
                        if (queryable(r->a, 0) && queryable(r->b, 1))
                            records.push_back(*r);
                entry.count = static_cast<uint32_t>(records.size()) - entry.first;
                seen.push_back(entry);
                continue;
            }
        for (int j = 0; j < m->getNumContacts(); ++j)
        {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > kTouchDistance)
                continue;
            ColliderState* a = Resolve(body0, p.m_index0);
            ColliderState* b = Resolve(body1, p.m_index1);
            // A dropped point leaves no trace in the records. If a pair loses its last point this
            // way, the merge below treats it as no longer touching.
            if (a == nullptr || b == nullptr || a == b || !queryable(a, 0) || !queryable(b, 1))
                continue;
            Vector3 normal = FromBullet(p.m_normalWorldOnB);
            const Vector3 point =
                (FromBullet(p.getPositionWorldOnA()) + FromBullet(p.getPositionWorldOnB())) * 0.5f;
            // The lower serial goes first, so (9,4) and (4,9) become one key whichever way round
            // Bullet holds the bodies. The normal turns with the swap and keeps pointing from b to
            // a.
            if (a->serial > b->serial)
            {
                std::swap(a, b);
                normal = -normal;
            }
            records.push_back({a, b, point, normal, static_cast<float>(p.getDistance()), a->serial, b->serial,
                               a->info.trigger || b->info.trigger});
        }
        entry.count = static_cast<uint32_t>(records.size()) - entry.first;
        seen.push_back(entry);
    }
    // Swapped after the loop because the loop still reads the last step's entries.
    std::swap(manifoldRecords, seen);
    SortContactRecords();
    const std::vector<uint32_t>& order = sortedOrder;

    std::vector<Touch>& now = touchScratch;
    now.clear();
    triggerTouches.clear();
    // Position in the last step's pairs. Both lists are sorted by serials, so a single pass side
    // by side finds the pairs that began, stayed and ended.
    size_t old = 0;
    auto key = [](uint64_t a, uint64_t b) { return std::make_pair(a, b); };
    // Passes over the old pairs that sort before the given key: they have no record in this step,
    // so they stopped touching. With old pairs (1,2), (1,5), (3,4) and the key (1,5), it ends
    // (1,2) and stops at (1,5). An exit is made for a trigger pair whose two colliders still
    // exist; a collision pair ends silently.
    auto flushOld = [&](std::pair<uint64_t, uint64_t> aBefore)
    {
        while (old < touching.size() && key(touching[old].serialA, touching[old].serialB) < aBefore)
        {
            const Touch& t = touching[old++];
            Collider* a = t.a.Get();
            Collider* b = t.b.Get();
            if (t.trigger && a != nullptr && b != nullptr)
            {
                PhysicsEvent e;
                e.kind = PhysicsEvent::Kind::Exit;
                e.trigger = true;
                e.a = t.a;
                e.b = t.b;
                e.bodyA = a->GetAttachedRigidbody();
                e.bodyB = b->GetAttachedRigidbody();
                anExits.push_back(std::move(e));
            }
        }
    };
    // The colliders themselves are looked at only for a pair that starts touching or holds a trigger:
    // most pairs rest on as before, and their records already say who they are.
    for (size_t i = 0; i < order.size();)
    {
        const ContactRecord& first = records[order[i]];
        // Finds the end of the run of points that share a pair. A box resting on four points thus
        // gives one Touch and at most one event.
        size_t end = i + 1;
        while (end < order.size() && records[order[end]].a == first.a && records[order[end]].b == first.b)
            ++end;
        const auto k = key(first.serialA, first.serialB);
        flushOld(k);
        // Works only after flushOld, which leaves the cursor at the first old pair that does not
        // sort before this key.
        const bool known = old < touching.size() && key(touching[old].serialA, touching[old].serialB) == k;
        Touch t;
        if (known)
            t = std::move(touching[old++]); // the same two colliders: their handles are kept
        else
        {
            t.serialA = first.serialA;
            t.serialB = first.serialB;
            t.a = first.a->owner;
            t.b = first.b->owner;
        }
        // Taken from this step's records even for a known pair, so it follows the colliders'
        // present setting.
        t.trigger = first.trigger;
        // A trigger pair makes an event in each step, a collision pair just when it begins.
        if (!known || t.trigger)
        {
            const ColliderState& a = *first.a;
            const ColliderState& b = *first.b;
            PhysicsEvent e;
            e.kind = known ? PhysicsEvent::Kind::Stay : PhysicsEvent::Kind::Enter;
            e.trigger = t.trigger;
            e.a = t.a;
            e.b = t.b;
            e.bodyA = a.body != nullptr ? a.body->owner : nullptr;
            e.bodyB = b.body != nullptr ? b.body->owner : nullptr;
            if (!t.trigger)
            {
                e.velocityA = VelocityOf(a);
                e.velocityB = VelocityOf(b);
                e.points.reserve(end - i);
                for (size_t r = i; r < end; ++r)
                    e.points.push_back(records[order[r]]);
            }
            anEvents.push_back(std::move(e));
        }
        // The size before the push is the index this touch is about to get. DeliverContacts uses
        // these entries to repeat the stays when nothing has changed.
        if (t.trigger)
            triggerTouches.push_back({now.size(), first.a, first.b});
        now.push_back(std::move(t));
        i = end;
    }
    // The largest key ends the old pairs that sort after the last pair of this step, or the whole
    // list when there are no records.
    flushOld(key(std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max()));
    std::swap(touching, now);
}

// Runs in two phases: first the events are gathered without calling game code, then they are
// delivered, exits before enters and stays. Callbacks are thus free to change the world without
// disturbing the lists being compared.
void PhysicsWorld::Impl::DeliverContacts()
{
    std::vector<PhysicsEvent> events;
    std::vector<PhysicsEvent> exits;
    // A collider only ever becomes unqueryable by being marked for destruction while what the records
    // resolve to holds: then the old records are kept without the marked colliders' points.
    const bool reusable = recordsEpoch == contactEpoch;
    const bool marked = recordsDestroyMarks != Lifecycle::WatchedMarks();
    const int manifolds = dispatcher->getNumManifolds();
    // Every manifold asleep as in the last step, nothing marked: the records, the pairs and so the
    // events are the last step's, which were only the triggers' stays.
    bool unchanged = reusable && !marked && static_cast<size_t>(manifolds) == manifoldRecords.size();
    for (int i = 0; unchanged && i < manifolds; ++i)
    {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const ManifoldRecords& last = manifoldRecords[static_cast<size_t>(i)];
        // Both bodies must have been asleep last time and still be asleep now, since an awake body
        // may have moved its contact points.
        unchanged = last.asleep && last.manifold == m && last.body0 == m->getBody0() &&
                    last.body1 == m->getBody1() && !m->getBody0()->isActive() && !m->getBody1()->isActive();
    }
    if (unchanged)
        for (const TriggerTouch& tt : triggerTouches)
        {
            // The raw pointers in tt can be followed here because the epoch has not moved since
            // they were stored.
            const Touch& t = touching[tt.touch];
            PhysicsEvent e;
            e.kind = PhysicsEvent::Kind::Stay;
            e.trigger = true;
            e.a = t.a;
            e.b = t.b;
            e.bodyA = tt.a->body != nullptr ? tt.a->body->owner : nullptr;
            e.bodyB = tt.b->body != nullptr ? tt.b->body->owner : nullptr;
            events.push_back(std::move(e));
        }
    else
        CollectContacts(reusable, marked, events, exits);

    // Callbacks may remove colliders and objects: every one is looked up again before its call.
    for (std::vector<PhysicsEvent>* list : {&exits, &events})
        for (PhysicsEvent& e : *list)
        {
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            if (a == nullptr || b == nullptr)
                continue;
            if (e.trigger)
            {
                SendTrigger(e.kind, a, e.bodyA.Get(), e.b);
                // The calls for the first side may have destroyed either collider, so both are
                // looked up again before the second side is told.
                if (e.a.Get() != nullptr && (b = e.b.Get()) != nullptr)
                    SendTrigger(e.kind, b, e.bodyB.Get(), e.a);
                continue;
            }
            // Each side gets the other's velocity minus its own. If a moves at (3,0,0) and b
            // stands still, a is told (-3,0,0) and b is told (3,0,0).
            SendCollision(a, e.bodyA.Get(), b, e.bodyB.Get(), e.velocityB - e.velocityA, e.points, false);
            if ((a = e.a.Get()) != nullptr && (b = e.b.Get()) != nullptr)
                SendCollision(b, e.bodyB.Get(), a, e.bodyA.Get(), e.velocityA - e.velocityB, e.points, true);
        }
}

} // namespace platform
