// Real ZuvaTable processes in a private home and runtime folder: the first start listens, later starts hand
// their arguments over and exit 0.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <nlohmann/json.hpp>

#include "ProgramTestSupport.h"
#include "core/studio/ZuvaTableSettings.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "support/TestSupport.h"

namespace zuva::test {

extern PrivateSessionBus* sharedBus;
extern TrayHost* sharedTrayHost;

namespace {

class StudioProcessTests : public ::testing::Test {
protected:
    void SetUp() override {
        program = QString::fromStdString((binaryFolder() / "ZuvaTable").string());
        if (!QFile::exists(program) || QGuiApplication::platformName() != QLatin1String("xcb") || !sharedBus ||
            sharedBus->address().isEmpty())
            GTEST_SKIP() << "needs the built program, an X display and a private bus";
        std::filesystem::create_directories(runtime.path());
        std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
        writeFile(documents / "cities.csv", "city,country\nIstanbul,Turkey\nRome,Italy\n");
    }
    void TearDown() override {
        for (QProcess* process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
            delete process;
        }
        for (const std::string& report : sanitizerReports.reports()) ADD_FAILURE() << "a sanitizer report: " << report;
    }

    void startInTrayOnly() {
        ZuvaTableSettings settings;
        settings.startInMenuBarOnly = true;
        nlohmann::json json;
        to_json(json, settings);
        ZuvaUserDefaults("com.velquorix.zuvatable").setDictionary(ZuvaTableSettings::defaultsKey, json);
    }
    QProcess* start(const QStringList& arguments, const QString& busAddress = {}, bool display = true) {
        auto* process = new QProcess;
        processes.push_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress.isEmpty() ? sharedBus->address() : busAddress);
        if (!display) environment.remove("DISPLAY");
        sanitizerReports.addTo(environment);
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QString::fromStdString(documents.string()));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }
    // A later start: it must hand over and exit 0.
    void handOver(const QStringList& arguments) {
        QProcess* later = start(arguments);
        ASSERT_TRUE(later->waitForFinished(30000)) << arguments.join(' ').toStdString();
        EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later->exitCode(), 0);
    }
    static bool windowVisible(const QProcess& process) {
        QProcess search;
        search.start("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(process.processId()),
                                 "--name", "by Velquorix"});
        return search.waitForFinished(10000) && search.exitCode() == 0 && !search.readAllStandardOutput().isEmpty();
    }
    // Sends `keys` to the studio's window until the process ends. The native window can be replaced while it
    // settles (a window flag change makes a new one), so keys sent to a window that just went are sent again to
    // the new one. They go to the focused window through the X server's test extension: sent to a named window,
    // xdotool sends a key's release to that window alone once it has lost the focus, and when the window has
    // gone by then it stops there, leaving the keys held down and repeating into every later studio's window.
    static bool pressUntilEnded(QProcess& studio, const char* keys) {
        const auto xdotool = [](const QStringList& arguments, QString* output = nullptr) {
            QProcess run;
            run.start("xdotool", arguments);
            if (!run.waitForFinished(5000)) {
                run.kill();
                run.waitForFinished();
                return false;
            }
            if (output) *output = QString::fromUtf8(run.readAllStandardOutput());
            return run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
        };
        const auto press = [&] {
            QString found;
            xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(studio.processId()), "--name",
                     "by Velquorix"},
                    &found);
            for (const QString& line : found.split('\n', Qt::SkipEmptyParts)) {
                const QString window = line.trimmed();
                if (xdotool({"windowfocus", "--sync", window, "key", keys})) return true;
            }
            return false;
        };
        const bool ended = QTest::qWaitFor(
            [&] { return studio.state() == QProcess::NotRunning || (press() && studio.waitForFinished(3000)); }, 30000);
        // A press cut short by the time limit above leaves nothing held down either.
        xdotool({"keyup", keys});
        return ended;
    }
    std::filesystem::path tileFile() const {
        return home.path() / "data/Velquorix/SuiteTelemetry/LiveTiles/zuvatable.json";
    }
    std::optional<nlohmann::json> tile() const {
        if (!std::filesystem::exists(tileFile())) return std::nullopt;
        const auto parsed = nlohmann::json::parse(readFile(tileFile()), nullptr, false);
        return parsed.is_discarded() ? std::nullopt : std::optional(parsed);
    }
    bool tileTitled(const std::string& title) const {
        const auto current = tile();
        return current && current->value("titleEN", "") == title;
    }
    std::string log() const {
        const auto file = home.path() / "data/Velquorix/ZuvaTable/logs/zuvatable.log";
        return std::filesystem::exists(file) ? readFile(file) : std::string();
    }

    ScopedHome home;
    TemporaryFolder runtime;
    std::filesystem::path documents = home.path() / "documents";
    QString program;
    SanitizerReports sanitizerReports;
    std::vector<QProcess*> processes;
};

TEST_F(StudioProcessTests, LaterStartsHandOverAPathALinkAndNothing) {
    if (!sharedTrayHost) GTEST_SKIP() << "needs the stand-in tray host";
    startInTrayOnly();
    const auto itemsBefore = sharedTrayHost->items().size();
    QProcess* first = start({});
    // In the tray only: the item appears, no window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedTrayHost->items().size() > itemsBefore; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().find("launched (Linux ") != std::string::npos; }, 10000));
    EXPECT_FALSE(windowVisible(*first));
    // Siblings see it by its bus name.
    EXPECT_TRUE(QTest::qWaitFor([] { return sharedTrayHost->isRegistered("com.velquorix.zuvatable"); }, 10000));

    handOver({});  // reopen
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowVisible(*first); }, 20000));
    handOver({"cities.csv"});  // relative to the sender's folder
    EXPECT_TRUE(QTest::qWaitFor([&] { return tileTitled("cities.csv"); }, 20000));
    // A start that hands over leaves the running studio's tile alone.
    handOver({});
    EXPECT_TRUE(tileTitled("cities.csv"));
    handOver({"zuvatable://new"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileTitled("Untitled.csv"); }, 20000))
        << (tile() ? tile()->dump() : "no tile") << "\n"
        << log();
    EXPECT_EQ(tile()->value("senderPID", 0), first->processId());
    EXPECT_EQ(first->state(), QProcess::Running);

    // SIGTERM runs the same tear-down as quitting.
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(tileFile()));
    EXPECT_FALSE(sharedTrayHost->isRegistered("com.velquorix.zuvatable"));
}

TEST_F(StudioProcessTests, WithoutATrayTheWindowOpensAndQuitOrCloseEndsItWithItsTearDown) {
    PrivateSessionBus trayless;
    ASSERT_FALSE(trayless.address().isEmpty());
    startInTrayOnly();
    // Ctrl+W closes the window: with no tray to bring it back, that quits too.
    for (const char* keys : {"ctrl+q", "ctrl+w"}) {
        QProcess* first = start({"cities.csv"}, trayless.address());
        ASSERT_TRUE(QTest::qWaitFor([&] { return windowVisible(*first); }, 20000)) << keys;
        EXPECT_NE(log().find("No system tray: opening the window"), std::string::npos);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tileTitled("cities.csv"); }, 20000)) << keys;

        ASSERT_TRUE(pressUntilEnded(*first, keys)) << keys;
        EXPECT_EQ(first->exitStatus(), QProcess::NormalExit) << keys;
        EXPECT_EQ(first->exitCode(), 0) << keys;
        EXPECT_FALSE(std::filesystem::exists(tileFile())) << keys;
    }
}

// At login the panel often starts after the apps: a status-notifier host that appears after the studio gets its
// item, and closing the window then keeps the studio in the tray.
TEST_F(StudioProcessTests, ATrayThatAppearsLaterGetsTheItem) {
    PrivateSessionBus late;
    ASSERT_FALSE(late.address().isEmpty());
    startInTrayOnly();
    QProcess* studio = start({}, late.address());
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowVisible(*studio); }, 20000));
    EXPECT_NE(log().find("No system tray: opening the window"), std::string::npos);

    TrayHost host(late.address());
    ASSERT_TRUE(host.isServing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.items().isEmpty(); }, 20000)) << log();
    // The item is on the bus before the line is in the log.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return log().find("A tray appeared: the tray item is shown") != std::string::npos; }, 10000))
        << log();

    const auto closeWindow = [&] {
        QProcess run;
        run.start("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(studio->processId()),
                              "--name", "by Velquorix", "windowfocus", "--sync", "key", "ctrl+w"});
        return run.waitForFinished(10000) && !windowVisible(*studio);
    };
    ASSERT_TRUE(QTest::qWaitFor(closeWindow, 30000));
    // Still there in the tray: a later start brings the same studio's window back.
    handOver({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowVisible(*studio); }, 20000));
    EXPECT_EQ(studio->state(), QProcess::Running);
}

// Quit once asked every visible top-level window to close; the studio window hides instead, and on X11 the tray
// icon is a window too, so about half the quits only hid the window. Every quit, under either kind of tray
// host, ends the process with its tear-down.
TEST_F(StudioProcessTests, WithATrayEveryQuitEndsTheStudio) {
    PrivateSessionBus trayless;  // no status-notifier watcher on it: the XEmbed tray is used
    ASSERT_FALSE(trayless.address().isEmpty());
    XEmbedTrayHost xembed;
    if (!xembed.isInstalled()) GTEST_SKIP() << "needs trayer, installed by scripts/bootstrap.sh";
    ASSERT_TRUE(xembed.isServing()) << "trayer is installed but its tray did not come up";
    ASSERT_NE(sharedTrayHost, nullptr) << "the stand-in status-notifier host did not come up";
    startInTrayOnly();
    struct Tray {
        const char* name;
        QString busAddress;
    };
    const std::vector<Tray> trays{{"XEmbed tray", trayless.address()}, {"status-notifier tray", sharedBus->address()}};
    constexpr int runs = 4;
    for (const Tray& tray : trays) {
        for (const char* way : {"SIGTERM", "ctrl+q"}) {
            for (int run = 1; run <= runs; ++run) {
                const std::string what = std::string(tray.name) + ", " + way + ", run " + std::to_string(run);
                QProcess* studio = start({"cities.csv"}, tray.busAddress);
                // A file argument shows the window although the studio starts in the tray.
                ASSERT_TRUE(QTest::qWaitFor([&] { return windowVisible(*studio); }, 20000)) << what;
                ASSERT_TRUE(QTest::qWaitFor([&] { return tileTitled("cities.csv"); }, 20000))
                    << what << ", the studio " << (studio->state() == QProcess::NotRunning ? "ended" : "runs") << "\n"
                    << log();
                EXPECT_EQ(log().find("No system tray"), std::string::npos) << what;

                if (std::string(way) == "SIGTERM") {
                    studio->terminate();
                    ASSERT_TRUE(studio->waitForFinished(20000)) << what;
                } else {
                    ASSERT_TRUE(pressUntilEnded(*studio, way)) << what;
                }
                EXPECT_EQ(studio->exitStatus(), QProcess::NormalExit) << what;
                EXPECT_EQ(studio->exitCode(), 0) << what;
                EXPECT_FALSE(std::filesystem::exists(tileFile())) << what;
                if (tray.busAddress == sharedBus->address()) {
                    EXPECT_TRUE(
                        QTest::qWaitFor([] { return !sharedTrayHost->isRegistered("com.velquorix.zuvatable"); }, 10000))
                        << what;
                }
            }
        }
    }
}

// Threads outside Qt's pool (the suite-command reader, posts to the main queue) once ran into the program's end
// while its statics went: one quit in a few crashed. Every SIGTERM quit of a studio with a tray ends clean.
TEST_F(StudioProcessTests, TwentyQuitsBySignalWithATrayEndClean) {
    if (!sharedTrayHost) GTEST_SKIP() << "needs the stand-in tray host";
    startInTrayOnly();
    for (int run = 1; run <= 20; ++run) {
        const std::string what = "run " + std::to_string(run);
        QProcess* studio = start({"cities.csv"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return tileTitled("cities.csv"); }, 20000)) << what;
        studio->terminate();
        ASSERT_TRUE(studio->waitForFinished(20000)) << what;
        EXPECT_EQ(studio->exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(studio->exitCode(), 0) << what;
        EXPECT_FALSE(std::filesystem::exists(tileFile())) << what;
    }
}

// A quit signal that comes the moment the studio program runs, long before its window exists, waits for the
// handler and ends it through its tear-down: status 0, and the instance socket goes with it.
TEST_F(StudioProcessTests, ASignalAtTheVeryStartEndsTheStudioThroughItsTearDown) {
    const std::filesystem::path studioProgram =
        std::filesystem::canonical(binaryFolder().parent_path() / "libexec" / "zuvatable" / "ZuvaTable");
    const std::filesystem::path socket = runtime.path() / "com.velquorix.zuvatable.instance";
    for (int run = 1; run <= 3; ++run) {
        const std::string what = "run " + std::to_string(run);
        QProcess* studio = start({"cities.csv"});
        const std::filesystem::path exe = "/proc/" + std::to_string(studio->processId()) + "/exe";
        // The launcher has become the studio program: nothing of the studio is built yet.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::error_code error;
                return std::filesystem::equivalent(std::filesystem::read_symlink(exe, error), studioProgram, error);
            },
            20000))
            << what;
        ::kill(static_cast<pid_t>(studio->processId()), SIGTERM);
        ASSERT_TRUE(studio->waitForFinished(30000)) << what;
        EXPECT_EQ(studio->exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(studio->exitCode(), 0) << what;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket))) << what;
    }
}

// Started directly, the studio program keeps the launcher's rule: a message too long for a running studio to
// read does not make a second studio.
TEST_F(StudioProcessTests, StartedDirectlyWithArgumentsTooLongToHandOverTheStudioRefuses) {
    QProcess* first = start({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowVisible(*first); }, 20000));
    const QString part(100 * 1024, QLatin1Char('a'));
    program = QString::fromStdString((binaryFolder().parent_path() / "libexec" / "zuvatable" / "ZuvaTable").string());
    QProcess* direct = start({part, part, part});
    ASSERT_TRUE(direct->waitForFinished(30000));
    EXPECT_EQ(direct->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(direct->exitCode(), 2);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(StudioProcessTests, TwoFirstStartsEndWithOneAndACrashedStudioIsReplaced) {
    QProcess* a = start({});
    QProcess* b = start({});
    // Exactly one of them hands over to the other and exits.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning; }, 30000));
    QProcess* running = a->state() == QProcess::NotRunning ? b : a;
    QProcess* ended = running == a ? b : a;
    EXPECT_EQ(ended->exitCode(), 0);
    EXPECT_EQ(running->state(), QProcess::Running);

    // A crash leaves the socket behind; the next start replaces it and becomes the studio.
    ::kill(static_cast<pid_t>(running->processId()), SIGKILL);
    ASSERT_TRUE(running->waitForFinished(10000));
    QProcess* next = start({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowVisible(*next); }, 20000));
    handOver({"zuvatable://new"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileTitled("Untitled.csv"); }, 20000));
    EXPECT_EQ(tile()->value("senderPID", 0), next->processId());
    EXPECT_EQ(next->state(), QProcess::Running);

    // A later start builds no UI before it hands over: it does so even where no display can be opened.
    QProcess* headless = start({"cities.csv"}, {}, false);
    ASSERT_TRUE(headless->waitForFinished(30000));
    EXPECT_EQ(headless->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(headless->exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tileTitled("cities.csv"); }, 20000));
    EXPECT_EQ(next->state(), QProcess::Running);
}

}  // namespace
}  // namespace zuva::test
