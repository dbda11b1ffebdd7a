// Entry of the update engine's tests: GoogleTest inside a Qt application object, for event loops and timers.
#include "TestServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // Before any thread starts: Qt's proxy lookup reads them on its own.
    UpdateTest::unsetProxyVariables();
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
