// Entry point of lumaforge-batch.
#include <iostream>

#include "batch/Batch.h"
#include "platform/CpuPath.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // The kernels' path is chosen now, so a LUMAFORGE_CPU that cannot be had is said at once.
    lf::ActiveCpuPath();
    return lf::RunBatch(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
