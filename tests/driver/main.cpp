#include "mounts.h"

namespace driver {
int runTests(int argc, char** argv);
}

int main(int argc, char** argv)
{
    // Threads keep the mount namespace they started in, so this comes first.
    driver::enterPrivateMounts();
    return driver::runTests(argc, argv);
}
