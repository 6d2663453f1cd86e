// The main of the widget tests that run on the X display itself (the test session's Xvfb, which has no window
// manager), where stacking, input focus and the screen's work area are the X server's; offscreen without a display,
// where they skip.
#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (listing) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication application(argc, argv);
    zuva::ZuvaKitLook::apply(application);
    zuva::ZuvaQtMainQueue::install();
    return RUN_ALL_TESTS();
}
