/*
 * Passes the text received through its registered "Log" method to the platform log.
 */
#include "platform/ui/UIEventLog.h"

#include "platform/core/Log.h"

namespace platform
{

DROVIK_REGISTER_COMPONENT(UIEventLog, [](auto& t) { t.Method("Log", &UIEventLog::Log); });

void UIEventLog::Log(const std::string& aText)
{
    // Qualified because plain Log would name this method here.
    platform::Log::Info("[UIEventLog] " + aText);
}

} // namespace platform
