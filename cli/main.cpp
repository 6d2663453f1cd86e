#include "cli/ZuvaTableCLI.h"

int main(int argc, char** argv) {
    return zuva::ZuvaTableCLI::main(argc, argv);
}
