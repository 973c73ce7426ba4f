// The boxes that word instrument, camera and analysis failures for the user.
#pragma once

#include <cstdint>
#include <string>

namespace analysis {

// The current run as the baseline fault handler sees it.
class BaseLineFaultRun {
public:
    virtual ~BaseLineFaultRun() = default;
    // Run state of the current run's last head status (1 running, 2 paused).
    virtual std::int32_t CurrentRunState() = 0;
    // Sends the stop command (4) to the current run.
    virtual void StopRun() = 0;
};

namespace modDAUtils {

// The message of an instrument or camera status.
std::string DAMessageText(std::int32_t status);
// Shows the status's message; a non-empty context comes first and is left ending in ": ".
void AdviseUserDA(std::string& context, std::int32_t status, int style);
// Only for 11 (division by zero): ends a running or paused run, sets the analysis
// fault and tells the user. Any other status does nothing.
void HandlePCRBaseLineFault(BaseLineFaultRun& run, std::int32_t status, std::int32_t passedOn);
void AdviseUserDAComputePCRBaseLine(std::string& context, std::int32_t status, std::int32_t unused,
                                    int style);

}  // namespace modDAUtils
}  // namespace analysis
