#pragma once

#include "core/PoolData.h"
#include "platform/core/Behaviour.h"

#include <memory>
#include <vector>

// On "Pools": every pool made, kept for inspection.
class PoolVisualizer : public platform::Behaviour
{
    DROVIK_COMPONENT(PoolVisualizer, platform::Behaviour)

    std::vector<std::shared_ptr<PoolData>> allPoolData;
};
