#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "app/launch/ZuvaTableInstanceLink.h"
#include "app/launch/ZuvaTableLaunchRoute.h"
#include "app/launch/claim/ZuvaTableHandOverRequest.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

TEST(ZuvaTableLaunchRouteTests, ArgumentsRouteToFilesLinksOrNothing) {
    test::TemporaryFolder folder;
    test::writeFile(folder.path() / "a.csv", "a\n1\n");
    test::writeFile(folder.path() / "zuvatable:odd.csv", "a\n1\n");
    test::writeFile(folder.path() / "caf\xE9.csv", "a\n1\n");  // Latin-1, not UTF-8
    const std::string cwd = folder.path().string();
    const auto file = [&](const char* name) { return (folder.path() / name).string(); };
    struct Case {
        std::string argument;
        std::optional<std::string> file;
        std::optional<SheetURLCommand> command;
    };
    const std::vector<Case> cases = {
        {"a.csv", file("a.csv"), std::nullopt},
        {file("a.csv"), file("a.csv"), std::nullopt},
        {"file://" + file("a.csv"), file("a.csv"), std::nullopt},
        {"./sub/../a.csv", file("a.csv"), std::nullopt},
        // A name that is not UTF-8 keeps its bytes, given as they are or percent-encoded in a file URL.
        {"caf\xE9.csv", file("caf\xE9.csv"), std::nullopt},
        {"file://" + cwd + "/caf%E9.csv", file("caf\xE9.csv"), std::nullopt},
        {"file://" + cwd + "/caf%C3%A9.csv", file("caf\xC3\xA9.csv"), std::nullopt},
        {"file://" + cwd + "/caf\xE9.csv", file("caf\xE9.csv"), std::nullopt},
        {"file://" + cwd + "/my file.csv", file("my file.csv"), std::nullopt},
        {"zuvatable:odd.csv", file("zuvatable:odd.csv"), std::nullopt},  // an existing file wins
        {"missing.csv", file("missing.csv"), std::nullopt},              // the open reports it
        {"zuvatable://new", std::nullopt, SheetURLCommand::newBlank()},
        {"zuvatable://sql?query=SELECT%201", std::nullopt, SheetURLCommand::runSQL("SELECT 1")},
        {"https://example.com/a.csv", std::nullopt, std::nullopt},
        {"zuvatable://unknown", std::nullopt, std::nullopt},
        // File URLs follow the rule of dropped files: this machine only, an absolute path, no NUL.
        {"file://localhost" + file("a.csv"), file("a.csv"), std::nullopt},
        {"FILE://" + file("a.csv"), file("a.csv"), std::nullopt},
        {"file://tmp" + file("a.csv"), std::nullopt, std::nullopt},
        {"file://nec-0[0dw~", std::nullopt, std::nullopt},
        {"file://", std::nullopt, std::nullopt},
        {"file:a.csv", std::nullopt, std::nullopt},
        {"file:///tmp/a%00b.csv", std::nullopt, std::nullopt},
        {file("a.csv") + std::string(1, '\0') + "x", std::nullopt, std::nullopt},
        {"zuvatable://open?path=%2Ftmp%2Fsecret%00.csv", std::nullopt, std::nullopt},
        {"zuvatable://sql?query=50%", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto routed = ZuvaTableLaunchRoute::route(c.argument, cwd);
        SCOPED_TRACE(c.argument);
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

// A later start from a folder that was deleted sends no folder: a relative name is then refused rather than
// read from the studio's own folder, where a file of the same name may be.
TEST(ZuvaTableLaunchRouteTests, WithoutTheSendersFolderARelativeNameIsRefused) {
    test::TemporaryFolder folder;
    test::writeFile(folder.path() / "a.csv", "a\n1\n");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const auto relative = ZuvaTableLaunchRoute::route("a.csv", "");
    const auto absolute = ZuvaTableLaunchRoute::route((folder.path() / "a.csv").string(), "");
    const auto link = ZuvaTableLaunchRoute::route("zuvatable://new", "");
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(relative.has_value());
    ASSERT_TRUE(absolute && absolute->opensFile());
    EXPECT_EQ(absolute->file(), folder.path() / "a.csv");
    EXPECT_TRUE(link && !link->opensFile());
}

TEST(ZuvaTableHandOverTests, ARequestThatCannotGoSaysWhy) {
    const std::string big(100 * 1024, 'a');
    struct Case {
        ZuvaTableHandOverRequest request;
        const char* refusal;  // a part of it, or none
    };
    const std::vector<Case> cases{
        {{"/home/u", {"a.csv", big, big}, ""}, nullptr},
        {{"/home/u", {big, big, big}, ""}, "the arguments are too long to hand over (301 KiB; at most 256 KiB)"},
        {{"", {}, ""}, nullptr},
        {{"", {"/tmp/a.csv", "zuvatable://new", "file:///tmp/a.csv"}, ""}, nullptr},
        {{"", {"a.csv"}, ""}, "the current folder cannot be read"},
        {{"", {"zuvatable://new", "./a.csv"}, ""}, "name the file by its full path"},
    };
    for (const Case& c : cases) {
        const auto refusal = c.request.refusal();
        if (!c.refusal) {
            EXPECT_FALSE(refusal) << *refusal;
            continue;
        }
        ASSERT_TRUE(refusal) << c.refusal;
        EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
    }
}

// Folders and arguments arrive byte for byte, whether or not they are UTF-8.
TEST(ZuvaTableHandOverTests, MessagesRoundTripAndBadOnesAreRefused) {
    const ZuvaTableHandOverRequest handOvers[] = {
        {"/home/u", {"a.csv", "zuvatable://new"}, "token-1"},
        {"/home/\xFC", {"caf\xE9.csv", "a \"b\".csv", "M\xC3\xBC\xC5\x9Fteri.csv", "\xFF\xFE", ""}, ""},
    };
    for (const auto& handOver : handOvers) {
        const std::string message = handOver.encode();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
        EXPECT_EQ(message.back(), '\n');
        const auto decoded = ZuvaTableHandOverRequest::decode(message);
        ASSERT_TRUE(decoded.has_value()) << message;
        EXPECT_EQ(decoded->workingFolder, handOver.workingFolder);
        EXPECT_EQ(decoded->arguments, handOver.arguments);
        EXPECT_EQ(decoded->activationToken, handOver.activationToken);
    }
    for (const char* bad : {"", "[]", "{\"cwd\":1,\"args\":[]}", "{\"cwd\":\"/\",\"args\":[1]}", "not json",
                            "{\"cwd\":\"/\"}", "{\"cwd\":\"/\",\"args\":[[256]]}", "{\"cwd\":\"/\",\"args\":[[-1]]}",
                            "{\"cwd\":\"/\",\"args\":[[\"a\"]]}", "{\"cwd\":[1.5],\"args\":[]}"}) {
        EXPECT_FALSE(ZuvaTableHandOverRequest::decode(bad).has_value()) << bad;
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
    std::vector<ZuvaTableHandOverRequest> received;
    QObject::connect(&first, &ZuvaTableInstanceLink::handOverReceived,
                     [&](const ZuvaTableHandOverRequest& handOver) { received.push_back(handOver); });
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
    EXPECT_EQ(received.front().workingFolder, "/work");
    EXPECT_EQ(received.front().arguments, std::vector<std::string>{"b.csv"});
}

// A studio leaving cleanly takes the claim's lock file with it; the next start claims as the first did.
TEST_F(ZuvaTableInstanceLinkTests, TheLockFileGoesAtACleanExit) {
    const auto lockFile = folder.path() / "instance.lock";
    for (int start = 0; start < 2; ++start) {
        ZuvaTableInstanceLink studio(path);
        ASSERT_EQ(studio.claimOrHandOver({"/", {}, {}}), ZuvaTableInstanceLink::Role::primary) << start;
        EXPECT_TRUE(std::filesystem::exists(lockFile)) << start;
        studio.stopListening();
        EXPECT_FALSE(std::filesystem::exists(lockFile)) << start;
    }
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

TEST(ZuvaTableHandOverTests, AProcessHandsOverItsArgumentsWithoutQtsOptions) {
    struct Case {
        std::vector<const char*> commandLine;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases{
        {{"ZuvaTable"}, {}},
        {{"ZuvaTable", "a.csv", "zuvatable://new"}, {"a.csv", "zuvatable://new"}},
        {{"ZuvaTable", "-platform", "xcb", "a.csv", "-reverse"}, {"a.csv"}},
        {{"ZuvaTable", "--display", ":1", "-style=fusion", "-qwindowtitle", "T", "b.csv"}, {"b.csv"}},
        // Not Qt's: kept, as is a lone dash.
        {{"ZuvaTable", "-x.csv", "-", "-platform"}, {"-x.csv", "-"}},
        {{"ZuvaTable", "Müşteri listesi.csv"}, {"Müşteri listesi.csv"}},
        {{"ZuvaTable", "caf\xE9.csv"}, {"caf\xE9.csv"}},
    };
    test::ScopedEnvironment token("XDG_ACTIVATION_TOKEN", "token-1");
    for (const Case& item : cases) {
        std::vector<char*> argv;
        for (const char* argument : item.commandLine) argv.push_back(const_cast<char*>(argument));
        const auto handOver = ZuvaTableHandOverRequest::ofThisProcess(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(handOver.arguments, item.arguments) << item.commandLine.size();
        EXPECT_EQ(handOver.workingFolder, std::filesystem::current_path().string());
        EXPECT_EQ(handOver.activationToken, "token-1");
    }
}

// The studio's own start-up order: the claim binds the socket in the user's runtime folder before any UI exists,
// a later start connects while the studio still builds its window, and is answered once the studio listens.
TEST(ZuvaTableInstanceClaimTests, ALaterStartIsAnsweredOnceTheClaimingStudioListens) {
    test::TemporaryFolder runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    test::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    const QString path = ZuvaTableInstanceLink::defaultSocketPath();
    ASSERT_TRUE(path.startsWith(QString::fromStdString(runtime.path().string())));

    ZuvaTableInstanceLink::Claim claim = ZuvaTableInstanceLink::claim(path, {"/", {}, {}});
    ASSERT_EQ(claim.role, ZuvaTableInstanceLink::Role::primary);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 077, 0u);  // nobody else may connect

    // The later start, as main() runs it: a claim before any application object, in a process of its own.
    const pid_t child = fork();
    if (child == 0) {
        const auto later = ZuvaTableInstanceLink::claim(path, {"/work", {"b.csv"}, "t"});
        _exit(later.role == ZuvaTableInstanceLink::Role::handedOver ? 0 : 1);
    }
    // The studio builds its window meanwhile; the later start's connection waits on the claimed socket.
    pollfd connection{claim.listener.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&connection, 1, 30000), 1) << "the later start never connected";
    int exitStatus = 0;
    EXPECT_EQ(waitpid(child, &exitStatus, WNOHANG), 0) << "the later start must wait for the answer";

    ZuvaTableInstanceLink link(path);
    std::vector<ZuvaTableHandOverRequest> received;
    QObject::connect(&link, &ZuvaTableInstanceLink::handOverReceived,
                     [&](const ZuvaTableHandOverRequest& handOver) { received.push_back(handOver); });
    ASSERT_TRUE(link.listen(std::move(claim)));
    EXPECT_FALSE(link.listen(ZuvaTableInstanceLink::Claim{}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitpid(child, &exitStatus, WNOHANG) == child; }, 5000));
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    EXPECT_EQ(received.front().arguments, std::vector<std::string>{"b.csv"});
    EXPECT_EQ(received.front().activationToken, "t");
}

// The launcher claims the socket and passes it on across exec(); the studio takes only a listening socket of
// the session's path, and the variable does not reach the programs it starts.
TEST(ZuvaTableInstanceClaimTests, TheStudioTakesOnlyTheListenerTheLauncherPassedOn) {
    test::TemporaryFolder folder;
    const std::string path = (folder.path() / "instance").string();
    test::ScopedEnvironment clean(ZuvaTableInstanceClaim::listenerVariable, std::nullopt);
    EXPECT_FALSE(ZuvaTableInstanceClaim::inherited(path).valid());

    ZuvaTableInstanceClaim::Result claim = ZuvaTableInstanceClaim::claim(path, "{}\n");
    ASSERT_EQ(claim.role, ZuvaTableInstanceClaim::Role::primary);
    ASSERT_TRUE(ZuvaTableInstanceClaim::passOn(claim.listener));
    EXPECT_EQ(::fcntl(claim.listener.get(), F_GETFD) & FD_CLOEXEC, 0);

    // Another path, text, a file, a socket that does not listen: refused, and the variable is gone each time.
    ZuvaFileDescriptor file(::open(folder.path().c_str(), O_RDONLY | O_CLOEXEC));
    ZuvaFileDescriptor unbound(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const std::vector<std::pair<std::string, std::string>> refused{
        {std::to_string(claim.listener.get()), path + ".other"},
        {std::to_string(claim.listener.get()) + "x", path},
        {"-1", path},
        {std::to_string(file.get()), path},
        {std::to_string(unbound.get()), path}};
    for (const auto& [value, expected] : refused) {
        ::setenv(ZuvaTableInstanceClaim::listenerVariable, value.c_str(), 1);
        EXPECT_FALSE(ZuvaTableInstanceClaim::inherited(expected).valid()) << value << " " << expected;
        EXPECT_EQ(std::getenv(ZuvaTableInstanceClaim::listenerVariable), nullptr);
    }

    ASSERT_TRUE(ZuvaTableInstanceClaim::passOn(claim.listener));
    ZuvaFileDescriptor taken = ZuvaTableInstanceClaim::inherited(path);
    ASSERT_EQ(taken.get(), claim.listener.get());
    claim.listener.release();  // now owned by `taken`
    EXPECT_EQ(std::getenv(ZuvaTableInstanceClaim::listenerVariable), nullptr);
    EXPECT_NE(::fcntl(taken.get(), F_GETFD) & FD_CLOEXEC, 0);

    // A later start is answered by a link that listens on the taken socket.
    ZuvaTableInstanceLink link(QString::fromStdString(path));
    std::vector<ZuvaTableHandOverRequest> received;
    QObject::connect(&link, &ZuvaTableInstanceLink::handOverReceived,
                     [&](const ZuvaTableHandOverRequest& handOver) { received.push_back(handOver); });
    ASSERT_TRUE(link.listen({ZuvaTableInstanceClaim::Role::primary, std::move(taken)}));
    const pid_t child = fork();
    if (child == 0) {
        const auto later = ZuvaTableInstanceClaim::claim(path, ZuvaTableHandOverRequest{"/w", {"c.csv"}, {}}.encode());
        _exit(later.role == ZuvaTableInstanceClaim::Role::handedOver ? 0 : 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 5000));
    int status = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 5000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(received.front().arguments, std::vector<std::string>{"c.csv"});
}

// A studio still starting takes a later start's connection but answers only once its event loop runs: the later
// start waits for it instead of taking the socket over, so two starts never end with two studios.
TEST(ZuvaTableInstanceClaimTests, AStudioThatAnswersLateIsWaitedForNotReplaced) {
    test::TemporaryFolder folder;
    const std::string path = (folder.path() / "instance").string();
    ZuvaTableInstanceClaim::Result first = ZuvaTableInstanceClaim::claim(path, "{}\n");
    ASSERT_EQ(first.role, ZuvaTableInstanceClaim::Role::primary);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const pid_t child = fork();
    if (child == 0) {
        const auto later = ZuvaTableInstanceClaim::claim(path, "{\"a\":1}\n");
        _exit(later.role == ZuvaTableInstanceClaim::Role::handedOver ? 0 : 1);
    }
    // Busy past the time a connection and a send may take, then the studio answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(ZuvaTableInstanceClaim::sendTimeoutMs + 500));
    ZuvaFileDescriptor connection(::accept4(first.listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    ASSERT_TRUE(connection.valid());
    std::string request(64, '\0');
    request.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::recv(connection.get(), request.data(), 64, 0))));
    EXPECT_EQ(request, "{\"a\":1}\n");
    ASSERT_EQ(::send(connection.get(), "ok\n", 3, MSG_NOSIGNAL), 3);

    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// A later start that waits for a busy studio's answer still ends at Ctrl+C: only the start that becomes the
// studio holds the quit signals back.
TEST(ZuvaTableInstanceClaimTests, ALaterStartWaitingForABusyStudioEndsAtCtrlC) {
    test::TemporaryFolder runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    test::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    // A studio that holds the socket and has not answered yet.
    const ZuvaTableInstanceClaim::Result busy =
        ZuvaTableInstanceClaim::claim(ZuvaTableInstanceClaim::defaultSocketPath(), "{}\n");
    ASSERT_EQ(busy.role, ZuvaTableInstanceClaim::Role::primary);
    const std::string launcher = (test::binaryFolder() / "ZuvaTable").string();
    const pid_t later = fork();
    if (later == 0) {
        ::signal(SIGINT, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execl(launcher.c_str(), launcher.c_str(), "a.csv", static_cast<char*>(nullptr));
        _exit(127);
    }
    pollfd connection{busy.listener.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&connection, 1, 30000), 1) << "the later start never connected";
    ASSERT_EQ(::kill(later, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(later, &status, 0), later);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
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

// A studio's end of the link in a private runtime folder, recording what later starts of the launcher hand over.
class ZuvaTableLauncherTests : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
        ASSERT_EQ(studio.claimOrHandOver({"/", {}, {}}), ZuvaTableInstanceLink::Role::primary);
        QObject::connect(&studio, &ZuvaTableInstanceLink::handOverReceived,
                         [this](const ZuvaTableHandOverRequest& handOver) { received.push_back(handOver); });
    }
    test::TemporaryFolder runtime;
    test::ScopedEnvironment runtimeFolder{"XDG_RUNTIME_DIR", runtime.path().string()};
    ZuvaTableInstanceLink studio;
    std::vector<ZuvaTableHandOverRequest> received;
};

// The launcher hands over a message up to the size a studio reads; a later start with more refuses with its
// reason and a failure status instead of becoming a second studio.
TEST_F(ZuvaTableLauncherTests, ArgumentsTooLongToHandOverAreRefused) {
    // One argument may hold at most 128 KiB; the message is the sum of them.
    const QString part(100 * 1024, QLatin1Char('a'));
    const auto run = [](const QStringList& arguments) {
        auto later = std::make_unique<QProcess>();
        later->start(QString::fromStdString((test::binaryFolder() / "ZuvaTable").string()), arguments);
        EXPECT_TRUE(later->waitForStarted(10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return later->state() == QProcess::NotRunning; }, 60000));
        return later;
    };

    const auto fits = run({part, part});
    EXPECT_EQ(fits->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(fits->exitCode(), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().arguments, (std::vector<std::string>{part.toStdString(), part.toStdString()}));

    const auto tooLong = run({part, part, part});
    EXPECT_EQ(tooLong->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(tooLong->exitCode(), 0);
    EXPECT_TRUE(tooLong->readAllStandardError().contains("the arguments are too long to hand over"));
    EXPECT_EQ(received.size(), 1u);
}

// A later start run from a folder that was deleted cannot say where a relative name is: it refuses with the
// reason rather than handing over a name the studio would look for elsewhere.
TEST_F(ZuvaTableLauncherTests, AStartFromADeletedFolderRefusesARelativeName) {
    test::TemporaryFolder gone;
    const auto deleted = gone.path() / "deleted";
    std::filesystem::create_directory(deleted);
    auto later = std::make_unique<QProcess>();
    later->setWorkingDirectory(QString::fromStdString(deleted.string()));
    // The folder goes once the process is in it: the shell removes it, then becomes the launcher.
    later->start("/bin/sh", {"-c", "rmdir \"$(pwd -P)\" && exec \"$0\" a.csv",
                             QString::fromStdString((test::binaryFolder() / "ZuvaTable").string())});
    ASSERT_TRUE(later->waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return later->state() == QProcess::NotRunning; }, 60000));
    EXPECT_FALSE(std::filesystem::exists(deleted));
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 2);
    EXPECT_TRUE(later->readAllStandardError().contains("the current folder cannot be read"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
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
