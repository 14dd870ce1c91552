/*
 * Registers the two test components under the names by which scene text reaches their fields, and
 * holds the event list that all recorders share. A name changed here must also change in the JSON
 * the tests read.
 */
#include "tests/platform/core/Recorder.h"

namespace drovik::test
{

std::vector<std::string>& Recorder::Events()
{
    // Built on the first call, so a callback can append without depending on the initialisation
    // order of other files.
    static std::vector<std::string> events;
    return events;
}

DROVIK_REGISTER_COMPONENT(Recorder,
                          [](auto& t)
                          {
                              t.Field("label", &Recorder::label);
                              t.Method("Ping", &Recorder::Ping);
                              t.Method("Say", &Recorder::Say);
                          });

DROVIK_REGISTER_COMPONENT(Linker,
                          [](auto& t)
                          {
                              t.Field("target", &Linker::target);
                              t.Field("recorder", &Linker::recorder);
                              t.Field("numbers", &Linker::numbers);
                              t.Field("offset", &Linker::offset);
                              t.Field("tint", &Linker::tint);
                              t.Field("falloff", &Linker::falloff);
                          });

} // namespace drovik::test
