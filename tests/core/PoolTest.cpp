/*
 * Runs object pools through their whole life: a template on disk becomes a pool, clones are taken
 * out and given back, and the free list, the in-use list, parents and components are checked along
 * the way. The fixture prepares the template and the pool manager, and the tests then make pools
 * of different sizes. Identity matters throughout, so the lists are compared as raw pointers in
 * order.
 */
#include "core/PoolManager.h"
#include "core/PoolVisualizer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/core/CoreTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using platform::SceneObject;

namespace
{
// What a user adds to a clone while it is out: a behaviour and a collider-like component.
class PoolTestBehaviour : public platform::Behaviour
{
    DROVIK_COMPONENT(PoolTestBehaviour, platform::Behaviour)
};
class PoolTestCollider : public platform::Component
{
    DROVIK_COMPONENT(PoolTestCollider, platform::Component)
};
} // namespace

DROVIK_REGISTER_COMPONENT(PoolTestBehaviour, DROVIK_NO_FIELDS);
DROVIK_REGISTER_COMPONENT(PoolTestCollider, DROVIK_NO_FIELDS);

class PoolTest : public core_test::CoreTest
{
protected:
    PoolTest()
    {
        // Pools ask for "Spark", while the file, and later the clone's name, carry the "_Prefab"
        // suffix; the "name" inside the JSON is not the one the clone ends up with. The template
        // has to be written before the world is pointed at its folder.
        content.Write("Prefabs/Effects/Spark_Prefab.json",
                      R"({"name": "Spark", "components": [{"type": "MeshFilter", "mesh": "Box"},
                          {"type": "MeshRenderer"}, {"type": "ParticleSystem", "playOnAwake": false}]})");
        world.UseContent(content.Folder());
        PoolManager::Initialize();
    }

    std::shared_ptr<PoolData> MakePool(int anAmount)
    {
        // The template name, without folder or suffix, is also the key under which clones are
        // taken and returned.
        return PoolManager::CreatePool("Effects/", "Spark", anAmount);
    }

    static std::vector<SceneObject*> Objects(const std::vector<PoolData::ObjectRef>& aList)
    {
        std::vector<SceneObject*> objects;
        for (const auto& o : aList)
            objects.push_back(o.Get());
        return objects;
    }

    static std::vector<std::string> ComponentNames(const SceneObject* anObject)
    {
        // Names are kept in component order, so a comparison also notices a duplicate or a
        // reordered component.
        std::vector<std::string> names;
        for (const auto& c : anObject->Components())
            names.push_back(c->ClassName());
        return names;
    }

    core_test::TempContent content;
};

TEST_F(PoolTest, HandsOutInOrderAndTakesBackTheOldestWhenEmpty)
{
    auto pool = MakePool(3);
    const std::vector<SceneObject*> parked = Objects(pool->freeObjects);
    ASSERT_EQ(parked.size(), 3u);
    // The source itself is the first object handed out: a pool of 3 is the source plus two more.
    EXPECT_EQ(parked[0], pool->source.Get());

    SceneObject* a = PoolManager::GetObjectFromPool("Spark");
    SceneObject* b = PoolManager::GetObjectFromPool("Spark");
    SceneObject* c = PoolManager::GetObjectFromPool("Spark");
    EXPECT_EQ((std::vector<SceneObject*>{a, b, c}), parked);
    // Nothing free: the oldest clone in use is recycled under its user.
    EXPECT_EQ(PoolManager::GetObjectFromPool("Spark"), a);
    // The recycled clone moves from the front of the in-use list to its back: a, b, c becomes b,
    // c, a, so b is now the oldest.
    EXPECT_EQ(Objects(pool->inUseObjects), (std::vector<SceneObject*>{b, c, a}));
    EXPECT_TRUE(pool->freeObjects.empty());
}

TEST_F(PoolTest, AReturnedCloneGoesToTheBackOfTheQueue)
{
    auto pool = MakePool(2);
    SceneObject* first = PoolManager::GetObjectFromPool("Spark");
    PoolManager::ReturnObjectToPool("Spark", first);
    // With two objects p0 and p1, first is p0 and goes back behind p1. The next request therefore
    // gets p1 and leaves p0 alone in the free list.
    SceneObject* second = PoolManager::GetObjectFromPool("Spark");
    EXPECT_NE(second, first);
    EXPECT_EQ(Objects(pool->freeObjects), std::vector<SceneObject*>{first});

    // Returning it twice must not let two users get the same clone.
    PoolManager::ReturnObjectToPool("Spark", first);
    EXPECT_EQ(pool->freeObjects.size(), 1u);
}

TEST_F(PoolTest, ParkedClonesAreInactiveUnderTheHolderAndTakenOnesActiveAtTheRoot)
{
    // An amount of 0 still gives one object.
    auto pool = MakePool(0);
    ASSERT_EQ(pool->freeObjects.size(), 1u);
    SceneObject* holder = pool->holder.Get();
    EXPECT_EQ(holder->name, "Spark_Pool");
    EXPECT_EQ(holder->GetParent(), PoolManager::poolHolder.Get());
    SceneObject* clone = pool->freeObjects.front().Get();
    EXPECT_EQ(clone->name, "Spark_Prefab");
    EXPECT_EQ(clone->GetParent(), holder);
    EXPECT_FALSE(clone->ActiveInHierarchy());

    clone->GetTransform()->localPosition = {1, 2, 3};
    SceneObject* taken = PoolManager::GetObjectFromPool("Spark");
    EXPECT_EQ(taken->GetParent(), nullptr);
    EXPECT_TRUE(taken->ActiveInHierarchy());
    taken->GetTransform()->SetPosition({5, 0, 5});
    PoolManager::ReturnObjectToPool("Spark", taken);
    EXPECT_EQ(taken->GetParent(), holder);
    // The position is reset relative to the holder, so the (5, 0, 5) set while the clone was out
    // does not survive the return.
    EXPECT_EQ(taken->GetTransform()->localPosition, platform::Vector3::zero);
    EXPECT_FALSE(taken->ActiveInHierarchy());

    // A second pool under the same name adds another entry to the visualizer's list, which then
    // counts 2.
    EXPECT_EQ(MakePool(1)->freeObjects.size(), 1u);
    EXPECT_EQ(PoolManager::poolVisualizer->allPoolData.size(), 2u);
}

TEST_F(PoolTest, AReturnedCloneKeepsOnlyItsOwnKindsOfComponents)
{
    MakePool(1);
    SceneObject* clone = PoolManager::GetObjectFromPool("Spark");
    clone->AddComponent<PoolTestBehaviour>();
    clone->AddComponent<PoolTestCollider>();
    PoolManager::ReturnObjectToPool("Spark", clone);
    // Components are read only after a step, so a removal that waits for the frame to finish has
    // taken effect too.
    world.Step();
    // Transform comes with the object and is not listed in the template; the other three follow in
    // the template's order.
    EXPECT_EQ(ComponentNames(clone),
              (std::vector<std::string>{"Transform", "MeshFilter", "MeshRenderer", "ParticleSystem"}));
}

TEST_F(PoolTest, WhatAnEmptyPoolDoesDependsOnItsSwitches)
{
    auto pool = MakePool(1);
    // With its switches untouched, an empty pool takes back its oldest clone. allowNew goes before
    // that: the pool grows and first stays with its user.
    pool->allowNew = true;
    SceneObject* first = pool->GetObject();
    SceneObject* extra = pool->GetObject();
    EXPECT_NE(extra, nullptr);
    EXPECT_NE(extra, first);
    EXPECT_EQ(extra->name, "Spark_Prefab");
    EXPECT_EQ(pool->lastClone.Get(), extra);

    // With both switches off an empty pool has no way out, so callers must expect null.
    pool->allowNew = false;
    pool->forceReturn = false;
    EXPECT_EQ(pool->GetObject(), nullptr);

    // A template that loads nothing gives a pool that cannot hand anything out.
    auto missing = PoolManager::CreatePool("Effects/", "Nothing", 3);
    EXPECT_FALSE(missing->source);
    EXPECT_EQ(missing->GetObject(), nullptr);
}

TEST_F(PoolTest, ObjectsForAMissingPoolAreDestroyedAndResetRemovesThePools)
{
    PoolManager::debug = true;
    SceneObject* stray = world.Spawn("Stray");
    // The Ref can be asked later whether the object still exists, which the raw pointer cannot
    // tell once the object is gone.
    platform::Ref<SceneObject> strayRef(stray);
    PoolManager::ReturnObjectToPool("NoSuchPool", stray);
    EXPECT_EQ(PoolManager::GetObjectFromPool("NoSuchPool"), nullptr);
    auto pool = MakePool(2);
    platform::Ref<SceneObject> holder = pool->holder;
    // One clone is out when the reset comes, so the pool is removed while partly in use.
    PoolManager::GetObjectFromPool("Spark");
    PoolManager::Reset();
    world.Step();
    EXPECT_FALSE(strayRef);
    EXPECT_TRUE(
        world.Log().Contains("[PoolManager] ReturnObjectToPool. This is a last resort fallback! There is no "
                             "pool with this name: NoSuchPool. This object will be destroyed instead."));
    EXPECT_TRUE(world.Log().Contains("[PoolManager] GetObjectFromPool. This is a last resort fallback! There "
                                     "is no pool with this name: NoSuchPool"));
    EXPECT_FALSE(holder);
    EXPECT_FALSE(PoolManager::DoesPoolExist("Spark"));
}
