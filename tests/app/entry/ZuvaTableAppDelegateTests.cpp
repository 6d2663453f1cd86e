// The studio program's lifecycle in this process: quitting does not wait for an AI request's reply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include "app/controller/ControllerTestSupport.h"
#include "app/entry/ZuvaTableAppDelegate.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "core/studio/ZuvaTableSettings.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "support/FakeChatServer.h"

namespace zuva {
namespace {

// The program's window has the kit's look, as the gallery's pictures do: its font, and text fields whose
// placeholder starts at the leading edge of a right-to-left layout.
TEST(ZuvaTableAppDelegateTests, TheStudioTakesTheKitLook) {
    test::ScopedHome home;
    const QFont saved = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Serif"), 31));
    ZuvaTableAppDelegate delegate;
    EXPECT_EQ(QApplication::font(), ZuvaKitLook::font(ZuvaTextStyle::body));
    QLineEdit field;
    field.setLayoutDirection(Qt::RightToLeft);
    field.setPlaceholderText(QStringLiteral("Ask in plain English"));
    field.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(field.alignment() & (Qt::AlignLeft | Qt::AlignRight), Qt::AlignRight);
    QApplication::setFont(saved);
}

TEST(ZuvaTableAppDelegateTests, TheTearDownAtQuitCancelsAnAIRequestWaitingForItsReply) {
    test::ScopedHome home;
    test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", (home.path() / "runtime").string()};
    std::filesystem::create_directories(home.path() / "runtime");
    // A local model server that takes the request and never answers.
    test::FakeChatServer server{"/api/chat"};
    test::FakeChatServer::Reply never;
    never.stall = true;
    server.reply(never);
    ZuvaTableSettings settings;
    settings.aiProvider = ZuvaAIProvider::ollamaLocal;
    settings.aiEndpointURL = server.endpoint();
    settings.aiModel = "m";
    settings.save();

    const QString socket = QString::fromStdString((home.path() / "runtime" / "studio.socket").string());
    ZuvaTableInstanceLink::Claim claim = ZuvaTableInstanceLink::claim(socket, ZuvaTableHandOver{});
    ASSERT_EQ(claim.role, ZuvaTableInstanceLink::Role::primary);
    ZuvaTableAppDelegate delegate;
    delegate.launch({}, std::move(claim), socket);
    SheetStudioViewModel& model = delegate.viewModel();
    model.setLanguage(ZuvaLanguage::en);
    test::loadSheet(model, test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    model.setAIPromptText("top cities?");
    const QFuture<void> asked = model.askAIToWriteSQL();
    ASSERT_TRUE(test::spinUntil([&] { return server.requestCount() == 1; }, 20000));
    ASSERT_TRUE(model.isRunningAI());

    delegate.tearDown();
    // The request ends although the server still holds its reply.
    ASSERT_TRUE(test::spinUntil([&] { return asked.isFinished(); }, 20000));
    EXPECT_FALSE(model.isRunningAI());
    EXPECT_TRUE(model.toastIsError());
    EXPECT_EQ(server.requestCount(), 1u);  // no fall-back request after a cancel
    if (delegate.window().window()) delegate.window().window()->hide();
}

}  // namespace
}  // namespace zuva
