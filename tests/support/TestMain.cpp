#include "support/TestSupport.h"

#include <gtest/gtest.h>

// The tests that need no display, in a home of the run's own.
int main(int argc, char** argv)
{
    testsupport::usePrivateHome();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
