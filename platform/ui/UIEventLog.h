#pragma once

#include "platform/core/Behaviour.h"

#include <string>

namespace platform
{

// Writes interface events into the log, for scene files that show a flow headless: wire a button's
// persistent click call (or an event trigger) to its "Log" method with the text as the argument.
class UIEventLog final : public Behaviour
{
    DROVIK_COMPONENT(UIEventLog, Behaviour)

    // Logs "[UIEventLog] " + the text at information level.
    void Log(const std::string& aText);
};

} // namespace platform
