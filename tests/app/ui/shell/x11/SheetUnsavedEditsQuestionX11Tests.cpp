// The unsaved-edits question on an X display without a window manager: it comes up above the studio window,
// which it belongs to, and takes the keyboard, also when another window was in front and had the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {
namespace {

// The X server's own view: the top-level windows bottom to top, and the window with the input focus.
class XServer {
public:
    XServer() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    std::vector<xcb_window_t> stackingOrder() const {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr);
        if (!tree) return {};
        const xcb_window_t* children = xcb_query_tree_children(tree);
        std::vector<xcb_window_t> order(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
        return order;
    }
    bool isAbove(const QWidget& upper, const QWidget& lower) const {
        const auto order = stackingOrder();
        const auto up = std::find(order.begin(), order.end(), static_cast<xcb_window_t>(upper.winId()));
        const auto low = std::find(order.begin(), order.end(), static_cast<xcb_window_t>(lower.winId()));
        return up != order.end() && low != order.end() && up > low;
    }
    xcb_window_t focus() const {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t focused = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return focused;
    }
    bool hasFocus(const QWidget& window) const { return focus() == static_cast<xcb_window_t>(window.winId()); }

private:
    xcb_connection_t* connection_;
};

// Another program's window in front, with the keyboard; then a later start hands over a file, as the studio does:
// the window comes up, then the file is opened, which asks (or joins the question already open).
// The studio window shown on the X display, with a tray to close to.
class SheetUnsavedEditsQuestionX11Tests : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        controller.hasTray = [] { return true; };
        controller.show();
        window = controller.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    test::StudioFixture fixture;
    ZuvaUserDefaults defaults{"com.velquorix.zuvatable.tests"};
    SheetStudioWindowController controller{fixture.model, &defaults};
    QMainWindow* window = nullptr;
};

TEST_F(SheetUnsavedEditsQuestionX11Tests, TheQuestionComesUpAboveTheWindowWithTheFocus) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    test::storeOf(fixture.model).updateCell(0, 0, "edited");
    test::syncFromStore(fixture.model);
    const auto other = fixture.home.path() / "other.csv";
    test::writeFile(other, "x,y\n1,2\n");
    QWidget program;
    program.setWindowTitle(QStringLiteral("another program"));
    program.resize(400, 300);
    XServer server;

    for (const char* start : {"first start asks", "second start while the question is open"}) {
        SCOPED_TRACE(start);
        program.show();
        program.raise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program));
        program.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasFocus(program); }));
        ASSERT_TRUE(server.isAbove(program, *window));

        controller.show();
        fixture.model.perform(studioCommand::openFile(other));
        QDialog* question = window->findChild<QDialog*>("unsavedEditsQuestion");
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
        EXPECT_EQ(question->windowHandle()->transientParent(), window->windowHandle());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return server.isAbove(*question, *window) && server.isAbove(*question, program); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.hasFocus(*question); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == question; }));
    }
    window->findChild<QDialog*>("unsavedEditsQuestion")->reject();  // Cancel
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->findChild<QDialog*>("unsavedEditsQuestion") == nullptr; }));
    EXPECT_EQ(fixture.model.shown().metadata.title, "sales.csv");
    // The keyboard is back with the studio window, for the next shortcut.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.hasFocus(*window); }));
    window->hide();
}

// A panel a view inside the window opened (as the save panel is) stays above the window a hand-over brings up.
TEST_F(SheetUnsavedEditsQuestionX11Tests, AHandOverKeepsAnOpenPanelAboveTheWindow) {
    auto* panel = new QDialog(window->centralWidget());
    panel->setWindowModality(Qt::WindowModal);
    panel->resize(300, 200);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    XServer server;
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.isAbove(*panel, *window); }));

    controller.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.isAbove(*panel, *window); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.hasFocus(*panel); }));
    delete panel;
    window->hide();
}

}  // namespace
}  // namespace zuva
