#pragma once

#include "core/OrderedMap.h"
#include "core/PoolData.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

class PoolVisualizer;

// The level's object pools by template name, parked under the scene object "Pools". Callers use the
// template's name as the pool's name: check DoesPoolExist, take with GetObjectFromPool, give back with
// ReturnObjectToPool when spent.
class PoolManager
{
public:
    static platform::Ref<platform::SceneObject> poolHolder;
    static OrderedMap<std::shared_ptr<PoolData>> availablePools;
    static platform::Ref<PoolVisualizer> poolVisualizer;
    static inline bool debug = false; // the fallbacks log their lines

    // Finds or makes "Pools", gives it a PoolVisualizer unless it has one, starts with no pools.
    static void Initialize();
    // Makes and fills a pool, replacing (without destroying) an earlier pool of that name.
    static std::shared_ptr<PoolData> CreatePool(const std::string& aPath, const std::string& aTemplateName,
                                                int anAmount);
    static bool DoesPoolExist(const std::string& aName);
    static platform::SceneObject* GetObjectFromPool(const std::string& aName);
    // Without such a pool the object is destroyed instead.
    static void ReturnObjectToPool(const std::string& aName, platform::SceneObject* anObject);
    // Destroys every pool, last to first.
    static void Reset();
};
