#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// One QApplication for the whole run, on the offscreen platform unless told otherwise, in a
// home of the run's own.
int main(int argc, char** argv)
{
    testsupport::usePrivateHome();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
