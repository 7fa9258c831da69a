#include <gtest/gtest.h>

#include "TestSupport.h"

int main(int argc, char** argv)
{
    // A test may start its own executable again to act as another process.
    if (argc >= 2 && strcmp(argv[1], "--child") == 0)
        return RunChildRole(argc - 2, argv + 2);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
