#pragma once
// What a sender learns about one command. Exit codes: 0 delivered; 1 not delivered (not installed, not
// launchable, mailbox write failed); 2 invalid target process id; 127 neither a command-line program nor a
// running app; for command-line runs the program's own status, or -1 when the run timed out or could not
// start. `summary` is one sentence for the user in the UI language; `stderr` is for diagnostics.
#include <cstdint>
#include <string>

#include "kit/suite/ZuvaSuiteCommandTransport.h"

namespace zuva {

struct ZuvaSuiteCommandResult {
    bool succeeded = false;
    std::int32_t exitCode = 0;
    std::string stdout;
    std::string stderr;
    ZuvaSuiteCommandTransport transport = ZuvaSuiteCommandTransport::unavailable();
    std::string summary;

    bool operator==(const ZuvaSuiteCommandResult&) const = default;
};

}  // namespace zuva
