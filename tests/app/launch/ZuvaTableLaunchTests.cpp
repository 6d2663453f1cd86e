#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <unistd.h>

#include "app/launch/ZuvaTableInstanceLink.h"
#include "app/launch/ZuvaTableLaunchRoute.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

TEST(ZuvaTableLaunchRouteTests, ArgumentsRouteToFilesLinksOrNothing) {
    test::TemporaryFolder folder;
    test::writeFile(folder.path() / "a.csv", "a\n1\n");
    test::writeFile(folder.path() / "zuvatable:odd.csv", "a\n1\n");
    const QString cwd = QString::fromStdString(folder.path().string());
    const auto file = [&](const char* name) { return (folder.path() / name).string(); };
    struct Case {
        QString argument;
        std::optional<std::string> file;
        std::optional<SheetURLCommand> command;
    };
    const std::vector<Case> cases = {
        {"a.csv", file("a.csv"), std::nullopt},
        {QString::fromStdString(file("a.csv")), file("a.csv"), std::nullopt},
        {"file://" + QString::fromStdString(file("a.csv")), file("a.csv"), std::nullopt},
        {"zuvatable:odd.csv", file("zuvatable:odd.csv"), std::nullopt},  // an existing file wins
        {"missing.csv", file("missing.csv"), std::nullopt},              // the open reports it
        {"zuvatable://new", std::nullopt, SheetURLCommand::newBlank()},
        {"zuvatable://sql?query=SELECT%201", std::nullopt, SheetURLCommand::runSQL("SELECT 1")},
        {"https://example.com/a.csv", std::nullopt, std::nullopt},
        {"zuvatable://unknown", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto routed = ZuvaTableLaunchRoute::route(c.argument, cwd);
        SCOPED_TRACE(c.argument.toStdString());
        if (c.file) {
            ASSERT_TRUE(routed && routed->opensFile());
            EXPECT_EQ(routed->file().string(), *c.file);
        } else if (c.command) {
            ASSERT_TRUE(routed && !routed->opensFile());
            EXPECT_EQ(routed->command(), *c.command);
        } else {
            EXPECT_FALSE(routed.has_value());
        }
    }
}

TEST(ZuvaTableHandOverTests, MessagesRoundTripAndBadOnesAreRefused) {
    const ZuvaTableHandOver handOver{"/home/u", {"a.csv", "zuvatable://new"}, "token-1"};
    const auto decoded = ZuvaTableHandOver::decode(handOver.encode());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->workingFolder, handOver.workingFolder);
    EXPECT_EQ(decoded->arguments, handOver.arguments);
    EXPECT_EQ(decoded->activationToken, handOver.activationToken);
    for (const char* bad : {"", "[]", "{\"cwd\":1,\"args\":[]}", "{\"cwd\":\"/\",\"args\":[1]}", "not json"}) {
        EXPECT_FALSE(ZuvaTableHandOver::decode(bad).has_value()) << bad;
    }
}

class ZuvaTableInstanceLinkTests : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
    QString path = QString::fromStdString((folder.path() / "instance").string());
};

TEST_F(ZuvaTableInstanceLinkTests, TheFirstListensAndALaterStartHandsOver) {
    ZuvaTableInstanceLink first(path);
    ASSERT_EQ(first.claimOrHandOver({"/", {}, {}}), ZuvaTableInstanceLink::Role::primary);
    std::vector<ZuvaTableHandOver> received;
    QObject::connect(&first, &ZuvaTableInstanceLink::handOverReceived,
                     [&](const ZuvaTableHandOver& handOver) { received.push_back(handOver); });
    // The sender blocks for the acknowledgement, so it runs in a process of its own.
    const pid_t child = fork();
    if (child == 0) {
        const bool sent = ZuvaTableInstanceLink::send(path, {"/work", {"b.csv"}, "t"});
        _exit(sent ? 0 : 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 5000));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(received.front().workingFolder, QStringLiteral("/work"));
    EXPECT_EQ(received.front().arguments, QStringList{"b.csv"});
}

TEST_F(ZuvaTableInstanceLinkTests, AnotherUsersConnectionIsRefused) {
    ZuvaTableInstanceLink first(path);
    first.peerUid = [](qintptr) -> std::optional<uid_t> { return getuid() + 1; };
    ASSERT_EQ(first.claimOrHandOver({"/", {}, {}}), ZuvaTableInstanceLink::Role::primary);
    bool received = false;
    QObject::connect(&first, &ZuvaTableInstanceLink::handOverReceived, [&] { received = true; });
    const pid_t child = fork();
    if (child == 0) _exit(ZuvaTableInstanceLink::send(path, {"/", {"x"}, {}}) ? 0 : 1);
    int status = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 8000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_FALSE(received);
}

TEST_F(ZuvaTableInstanceLinkTests, AStaleSocketIsReplaced) {
    {
        QLocalServer crashed;
        ASSERT_TRUE(crashed.listen(path));
        crashed.close();  // leaves nothing listening
    }
    test::writeFile(folder.path() / "instance", "");  // the file a crash leaves behind
    ZuvaTableInstanceLink next(path);
    EXPECT_EQ(next.claimOrHandOver({"/", {}, {}}), ZuvaTableInstanceLink::Role::primary);
    EXPECT_TRUE(next.isListening());
}

TEST(ZuvaTableInstancePathTests, ASharedTemporaryFolderIsUsedOnlyWhenPrivate) {
    test::TemporaryFolder temporary;
    test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    test::ScopedEnvironment tmp("TMPDIR", temporary.path().string());
    const std::filesystem::path folder = temporary.path() / ("zuvatable-" + std::to_string(getuid()));

    // Made by the studio: private, and used.
    EXPECT_EQ(ZuvaTableInstanceLink::defaultSocketPath().toStdString(),
              (folder / "com.velquorix.zuvatable.instance").string());
    // Opened to others (or made by someone else first): refused, and the studio runs on its own.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    EXPECT_TRUE(ZuvaTableInstanceLink::defaultSocketPath().isEmpty());
    ZuvaTableInstanceLink link;
    EXPECT_EQ(link.claimOrHandOver({"/", {}, {}}), ZuvaTableInstanceLink::Role::failed);
    // A link in its place is refused too.
    std::filesystem::remove(folder);
    std::filesystem::create_directory_symlink(temporary.path(), folder);
    EXPECT_TRUE(ZuvaTableInstanceLink::defaultSocketPath().isEmpty());
}

TEST_F(ZuvaTableInstanceLinkTests, APeerThatNeverFinishesItsMessageIsDropped) {
    ZuvaTableInstanceLink first(path);
    ASSERT_EQ(first.claimOrHandOver({"/", {}, {}}), ZuvaTableInstanceLink::Role::primary);
    QLocalSocket idle;
    idle.connectToServer(path);
    ASSERT_TRUE(idle.waitForConnected(5000));
    idle.write("{\"cwd\":");  // and nothing more
    ASSERT_TRUE(idle.waitForBytesWritten(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle.state() == QLocalSocket::UnconnectedState; },
                                ZuvaTableInstanceLink::receiveTimeoutMs * 4));
}

}  // namespace
}  // namespace zuva
