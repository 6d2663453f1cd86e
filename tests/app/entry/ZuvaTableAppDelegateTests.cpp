// The studio program's lifecycle in this process: quitting does not wait for an AI request's reply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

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
    ZuvaTableInstanceLink::Claim claim = ZuvaTableInstanceLink::claim(socket, ZuvaTableHandOverRequest{});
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

// A file whose name is not UTF-8 opens by its bytes, named on the command line of the first start and of a later
// start that hands it over.
TEST(ZuvaTableAppDelegateTests, AFileNamedInAnotherEncodingOpensAtStartAndFromALaterStart) {
    test::ScopedHome home;
    test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", (home.path() / "runtime").string()};
    std::filesystem::create_directories(home.path() / "runtime");
    test::TemporaryFolder folder;
    const std::filesystem::path first = folder.path() / "caf\xE9.csv";  // Latin-1
    const std::filesystem::path later = folder.path() / "\xFEehir.csv";
    test::writeFile(first, "city\nIzmir\n");
    test::writeFile(later, "city\nAnkara\nRome\n");

    const QString socket = QString::fromStdString((home.path() / "runtime" / "studio.socket").string());
    ZuvaTableInstanceLink::Claim claim = ZuvaTableInstanceLink::claim(socket, ZuvaTableHandOverRequest{});
    ASSERT_EQ(claim.role, ZuvaTableInstanceLink::Role::primary);
    ZuvaTableAppDelegate delegate;
    SheetStudioViewModel& model = delegate.viewModel();
    const auto opened = [&](const std::filesystem::path& file) {
        return test::spinUntil([&] { return model.metadata().sourceURL == file && !model.isLoadingFile(); }, 30000);
    };
    char program[] = "ZuvaTable";
    std::string firstName = first.string();
    char* firstStart[] = {program, firstName.data()};
    delegate.launch(ZuvaTableHandOverRequest::ofThisProcess(2, firstStart).arguments, std::move(claim), socket);
    EXPECT_TRUE(opened(first)) << model.toastMessage().value_or("");
    EXPECT_EQ(model.totalRowCount(), 1u);

    // The later start names the file relative to its own folder, as `ZuvaTable şehir.csv` in a Latin-5 shell would.
    const pid_t child = fork();
    if (child == 0) {
        if (::chdir(folder.path().c_str()) != 0) _exit(2);
        std::string name = later.filename().string();
        char* laterStart[] = {program, name.data()};
        const auto handedOver = ZuvaTableInstanceClaim::claim(
            socket.toStdString(), ZuvaTableHandOverRequest::ofThisProcess(2, laterStart).encode());
        _exit(handedOver.role == ZuvaTableInstanceClaim::Role::handedOver ? 0 : 1);
    }
    EXPECT_TRUE(opened(later)) << model.toastMessage().value_or("");
    EXPECT_EQ(model.totalRowCount(), 2u);
    int status = 0;
    bool ended = false;
    ASSERT_TRUE(test::spinUntil([&] { return ended || (ended = ::waitpid(child, &status, WNOHANG) == child); }, 30000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    delegate.tearDown();
    if (delegate.window().window()) delegate.window().window()->hide();
}

}  // namespace
}  // namespace zuva
