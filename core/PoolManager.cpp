/*
 * Keeps the pools in static state, keyed by template name. Initialize has to come before the first
 * CreatePool, because it sets the holder and the visualizer and empties the map. Taking and
 * returning look the pool up by name and hand the work to that PoolData; with an unknown name,
 * taking yields null and the caller must cope with it.
 */
#include "core/PoolManager.h"

#include "core/PoolVisualizer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <vector>

using platform::SceneObject;

platform::Ref<SceneObject> PoolManager::poolHolder;
OrderedMap<std::shared_ptr<PoolData>> PoolManager::availablePools;
platform::Ref<PoolVisualizer> PoolManager::poolVisualizer;

void PoolManager::Initialize()
{
    SceneObject* pools = platform::FindObject("Pools");
    if (pools == nullptr)
        pools = SceneObject::Create("Pools");
    poolHolder = pools;
    // "Pools" may come with the scene, visualizer included.
    PoolVisualizer* visualizer = pools->GetComponent<PoolVisualizer>();
    poolVisualizer = visualizer != nullptr ? visualizer : pools->AddComponent<PoolVisualizer>();
    // Forgets earlier pools without destroying their clones; Reset is the call that does both.
    availablePools.Clear();
}

std::shared_ptr<PoolData> PoolManager::CreatePool(const std::string& aPath, const std::string& aTemplateName,
                                                  int anAmount)
{
    auto pool = std::make_shared<PoolData>();
    pool->Initialize(aPath, aTemplateName, anAmount);
    // Stored only after it is filled, so a pool whose Initialize throws is not registered.
    availablePools.Set(aTemplateName, pool);
    // The visualizer shares ownership of the pool, so a pool replaced in the map lives on in its
    // list.
    if (PoolVisualizer* visualizer = poolVisualizer.Get())
        visualizer->allPoolData.push_back(pool);
    return pool;
}

bool PoolManager::DoesPoolExist(const std::string& aName)
{
    return availablePools.Contains(aName);
}

SceneObject* PoolManager::GetObjectFromPool(const std::string& aName)
{
    std::shared_ptr<PoolData>* pool = availablePools.Find(aName);
    if (pool == nullptr)
    {
        if (debug)
            platform::Log::Warning("[PoolManager] GetObjectFromPool. This is a last resort fallback! There "
                                   "is no pool with this name: " +
                                   aName);
        return nullptr;
    }
    return (*pool)->GetObject();
}

void PoolManager::ReturnObjectToPool(const std::string& aName, SceneObject* anObject)
{
    std::shared_ptr<PoolData>* pool = availablePools.Find(aName);
    if (pool == nullptr)
    {
        if (debug)
            platform::Log::Warning(
                "[PoolManager] ReturnObjectToPool. This is a last resort fallback! There is no "
                "pool with this name: " +
                aName + ". This object will be destroyed instead.");
        platform::Destroy(anObject);
        return;
    }
    (*pool)->ReturnObject(anObject);
}

void PoolManager::Reset()
{
    // The copies keep each pool alive while it is destroyed and can be walked backwards: pools A,
    // B, C go as C, B, A.
    std::vector<std::shared_ptr<PoolData>> pools;
    for (auto& [name, pool] : availablePools)
        pools.push_back(pool);
    for (auto it = pools.rbegin(); it != pools.rend(); ++it)
        (*it)->Destroy();
    availablePools.Clear();
}
