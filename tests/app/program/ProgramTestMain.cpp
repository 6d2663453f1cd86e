// The studio program's tests: each process gets a private session bus with a stand-in tray host on it, and runs
// on the X display when there is one (the tray needs a real platform), else offscreen.
#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "ProgramTestSupport.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"

namespace zuva::test {

PrivateSessionBus* sharedBus = nullptr;
TrayHost* sharedTrayHost = nullptr;

}  // namespace zuva::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (listing) return RUN_ALL_TESTS();

    zuva::test::PrivateSessionBus bus;
    if (!bus.address().isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication application(argc, argv);
    zuva::ZuvaKitLook::apply(application);
    zuva::ZuvaQtMainQueue::install();
    // Before anything asks whether a tray exists: Qt asks the bus once per process.
    std::unique_ptr<zuva::test::TrayHost> host;
    if (!bus.address().isEmpty()) host = std::make_unique<zuva::test::TrayHost>(bus.address());
    zuva::test::sharedBus = &bus;
    zuva::test::sharedTrayHost = host && host->isServing() ? host.get() : nullptr;
    const int result = RUN_ALL_TESTS();
    zuva::test::sharedTrayHost = nullptr;
    host.reset();
    return result;
}
