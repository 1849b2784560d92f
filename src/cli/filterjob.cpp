#include "cli/clijobs.h"

#include <iostream>

int RunFilterJob(const std::vector<std::string>& /*args*/) {
    std::cerr << "--filter is not available yet\n";
    return 2;
}
