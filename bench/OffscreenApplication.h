#pragma once
// The QApplication of a widget benchmark: made on first use, on the offscreen platform unless QT_QPA_PLATFORM
// names another, and kept for the whole run (benchmark_main owns main).
#include <QApplication>

#include <cstdlib>
#include <string>

namespace zuva::bench {

inline QApplication& offscreenApplication(const char* programName) {
    static std::string name = programName;
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    static QApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *application;
}

}  // namespace zuva::bench
