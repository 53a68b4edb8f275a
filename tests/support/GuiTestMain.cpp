#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// One QApplication for the whole run, on the offscreen platform unless told otherwise.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
