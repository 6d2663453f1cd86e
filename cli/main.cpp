#include "cli/ZuvaTableCLI.h"
#include "kit/platform/ZuvaHugePageHeap.h"
#include "kit/platform/ZuvaParallel.h"

int main(int argc, char** argv) {
    zuva::ZuvaHugePageHeap::startAsking(argv);
    // Before any thread is made: under a CPU quota the tool's threads stay on as many cores as it pays for.
    zuva::ZuvaParallel::pinToCPUQuota();
    return zuva::ZuvaTableCLI::main(argc, argv);
}
