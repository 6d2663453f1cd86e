#pragma once
// A suite command as a sibling's command-line run: whose program (the app that owns the command kind, which
// need not be the envelope's target) and the argument vector after the program name. Every value is exactly
// one argument; the siblings parse these vectors as they are.
#include <string>
#include <vector>

#include "kit/suite/ZuvaSuiteApp.h"

namespace zuva {

struct ZuvaSuiteCLIInvocation {
    ZuvaSuiteApp targetApp;
    std::vector<std::string> arguments;

    bool operator==(const ZuvaSuiteCLIInvocation&) const = default;
};

}  // namespace zuva
