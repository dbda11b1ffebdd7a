// Entry of the update engine's tests: GoogleTest inside a Qt application object, for event loops and timers.
#include "TestServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    UpdateTest::unsetProxyVariables();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
