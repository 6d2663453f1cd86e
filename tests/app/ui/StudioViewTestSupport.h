#pragma once
// The studio-view tests' controller: a temporary home, a recording platform, English, and the sales.csv and
// two-sheet workbook fixtures opened through the controller itself.
#include <QAbstractButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/controller/ControllerTestSupport.h"

namespace zuva::test {

inline std::filesystem::path studioFixture(const std::string& name) {
    return fixturePath("studio/" + name);
}

struct StudioFixture {
    ScopedHome home;
    ScopedEnvironment runtime{"XDG_RUNTIME_DIR", (home.path() / "runtime").string()};
    std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
    SheetStudioViewModel model;

    explicit StudioFixture(std::shared_ptr<SheetAIAssistant> assistant = std::make_shared<FakeAssistant>())
        : model(std::move(assistant), platform) {
        model.setLanguage(ZuvaLanguage::en);
        test::setToastDurationOf(model, std::chrono::minutes(1));
    }
    bool open(const std::string& name) { return finish(model.perform(studioCommand::openFile(studioFixture(name)))); }
};

template <typename T = QWidget>
T* part(const QWidget& root, const char* name) {
    return root.findChild<T*>(QString::fromUtf8(name));
}

// The named part, which must be there.
template <typename T = QWidget>
T* requiredPart(const QWidget& root, const char* name) {
    T* found = part<T>(root, name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

}  // namespace zuva::test
