/*
 * Registers the recording component and holds the single journal that its instances share.
 */
#include "tests/platform/ui/UiTestScene.h"

namespace drovik::test
{

DROVIK_REGISTER_COMPONENT(EventRecorder, DROVIK_NO_FIELDS);

std::vector<std::string>& EventRecorder::Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

} // namespace drovik::test
