/*
 * Registers the fields of the target record under text names, so that code working by name can
 * reach them without being written for this class.
 */
#include "missions/TargetData.h"

DROVIK_REGISTER_RECORD(TargetData, void,
                       [](auto& t)
                       {
                           t.Field("target", &TargetData::target);
                           t.Field("gameObject", &TargetData::gameObject);
                           t.Field("position", &TargetData::position);
                           t.Field("distance", &TargetData::distance);
                           t.Field("distanceLeveled", &TargetData::distanceLeveled);
                           t.Field("verticalOffset", &TargetData::verticalOffset);
                       });
