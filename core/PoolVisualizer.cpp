/*
 * Registers the component that lists the pools, exposing no fields.
 */
#include "core/PoolVisualizer.h"

DROVIK_REGISTER_COMPONENT(PoolVisualizer, DROVIK_NO_FIELDS);
