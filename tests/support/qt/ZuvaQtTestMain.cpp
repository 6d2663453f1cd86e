// The main of every widget test program: one QApplication on the offscreen platform (unless the environment
// names another), the kit look, and ZuvaMainQueue on the Qt event loop, so work posted from worker threads runs
// on the GUI thread as it does in the studio.
#include <QApplication>
#include <gtest/gtest.h>

#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    zuva::ZuvaKitLook::apply(application);
    zuva::ZuvaQtMainQueue::install();
    return RUN_ALL_TESTS();
}
