#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <set>
#include <system_error>
#include <thread>

#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "kit/platform/ZuvaSessionBus.h"
#include "kit/suite/ZuvaSuiteCLIBridge.h"
#include "kit/suite/bus/ZuvaSuiteCommandBus.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

const ZuvaClock::WallTime now = *ZuvaClock::parseISO8601("2026-05-01T10:00:00Z");

ZuvaSuiteCommandEnvelope command(ZuvaSuiteApp target, ZuvaClock::WallTime timestamp = now,
                                 std::optional<std::string> payload = std::nullopt) {
    return {.id = ZuvaIdentifiers::uuidString(),
            .timestamp = timestamp,
            .sourceApp = ZuvaSuiteApp::zuvaAlmanac,
            .targetApp = target,
            .kind = ZuvaSuiteCommandKind::tableOpenFile,
            .targetPID = std::nullopt,
            .targetName = std::nullopt,
            .payload = std::move(payload)};
}

class CommandBus : public ::testing::Test {
protected:
    test::ScopedHome home;
    test::TemporaryFolder base;
    std::shared_ptr<ZuvaSuiteCommandBus> bus = ZuvaSuiteCommandBus::make(base.path());
};

TEST_F(CommandBus, FoldersFilesAndNames) {
    EXPECT_EQ(bus->commandsDirectory(), base / "Commands");
    EXPECT_EQ(ZuvaSuiteCommandBus::make()->commandsDirectory(),
              home.path() / "data" / "Velquorix" / "SuiteTelemetry" / "Commands");
    EXPECT_EQ(ZuvaSuiteCommandBus::notificationName(ZuvaSuiteApp::zuvaTable), "com.velquorix.suite.command.zuvatable");
    EXPECT_EQ(ZuvaSuiteCLIBridge::dataChangedNotificationName(ZuvaSuiteApp::zuvaMnemo),
              "com.velquorix.suite.datachanged.zuvamnemo");
    EXPECT_FALSE(fs::exists(base / "Commands")) << "nothing is created before the first write";

    ASSERT_TRUE(bus->enqueue(command(ZuvaSuiteApp::zuvaTable)));
    const fs::path file = base / "Commands" / "zuvatable-cmd.json";
    EXPECT_EQ(bus->mailboxPath(ZuvaSuiteApp::zuvaTable), file);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    test::writeFile(base / "blocked", "");
    EXPECT_FALSE(ZuvaSuiteCommandBus::make(base / "blocked")->enqueue(command(ZuvaSuiteApp::zuvaTable)));
}

TEST_F(CommandBus, AgeCountsBothWaysAndConsumeRemovesWhatItRefuses) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaTable;
    const std::pair<ZuvaClock::WallTime, bool> cases[] = {
        {now - seconds(25), true},
        {now + seconds(25), true},
        {now - seconds(25) - milliseconds(500), false},
        {now + seconds(26), false},
    };
    for (const auto& [timestamp, accepted] : cases) {
        SCOPED_TRACE(ZuvaClock::iso8601(timestamp));
        // The file holds whole seconds; the half second is what `now` adds.
        const auto reference = accepted ? now : now - milliseconds(500);
        ASSERT_TRUE(bus->enqueue(command(app, timestamp)));
        EXPECT_EQ(bus->peekPendingCommand(app, reference, 25).has_value(), accepted);
        EXPECT_TRUE(fs::exists(bus->mailboxPath(app))) << "peek leaves the file";
        EXPECT_EQ(bus->consumePendingCommand(app, reference, 25).has_value(), accepted);
        EXPECT_FALSE(fs::exists(bus->mailboxPath(app)));
    }
}

TEST_F(CommandBus, PeekKeepsAndConsumeTakes) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaTable;
    EXPECT_FALSE(bus->consumePendingCommand(app, now, 25));  // nothing there

    const auto first = command(app, now, "/data/a.csv");
    const auto second = command(app, now, "/data/b.csv");
    ASSERT_TRUE(bus->enqueue(first));
    ASSERT_TRUE(bus->enqueue(second));  // one slot: the later write wins
    EXPECT_EQ(bus->peekPendingCommand(app, now, 25), second);
    EXPECT_EQ(bus->peekPendingCommand(app, now, 25), second);
    EXPECT_EQ(bus->consumePendingCommand(app, now, 25), second);
    EXPECT_FALSE(bus->peekPendingCommand(app, now, 25));
    EXPECT_FALSE(bus->consumePendingCommand(app, now, 25));

    // A command for another app in this app's mailbox is never handed over: peek keeps it, consume drops it.
    auto foreign = command(ZuvaSuiteApp::zuvaMesh);
    test::writeFile(bus->mailboxPath(app), *ZuvaSuiteJSON::encode(foreign));
    EXPECT_FALSE(bus->peekPendingCommand(app, now, 25));
    EXPECT_TRUE(fs::exists(bus->mailboxPath(app)));
    EXPECT_FALSE(bus->consumePendingCommand(app, now, 25));
    EXPECT_FALSE(fs::exists(bus->mailboxPath(app)));

    test::writeFile(bus->mailboxPath(app), "{\"id\": ");
    EXPECT_FALSE(bus->consumePendingCommand(app, now, 25));
    EXPECT_FALSE(fs::exists(bus->mailboxPath(app)));

    // An unreadable mailbox stays.
    fs::create_directories(bus->mailboxPath(app));
    EXPECT_FALSE(bus->consumePendingCommand(app, now, 25));
    EXPECT_TRUE(fs::is_directory(bus->mailboxPath(app)));
    for (const auto& entry : fs::directory_iterator(bus->commandsDirectory()))
        EXPECT_EQ(entry.path().filename(), "zuvatable-cmd.json") << "no claimed file is left behind";
}

// Only a small regular file is a mailbox: a FIFO never stalls the reader, a link is never followed (its target is
// neither read nor touched), and a file past the cap is not read. Each stays where it was, unread.
TEST_F(CommandBus, AFIFOALinkOrAnOversizedFileIsPassedOver) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaTable;
    fs::create_directories(bus->commandsDirectory());
    const fs::path mailbox = bus->mailboxPath(app);
    const fs::path outside = base / "outside.json";
    const std::string outsideText = *ZuvaSuiteJSON::encode(command(app));
    test::writeFile(outside, outsideText);
    const auto makeFIFO = [&] { ASSERT_EQ(::mkfifo(mailbox.c_str(), 0600), 0); };
    const auto makeLink = [&] { fs::create_symlink(outside, mailbox); };
    const auto makeLarge = [&] {
        std::string text = *ZuvaSuiteJSON::encode(command(app));
        text.insert(text.size() - 1, std::string(ZuvaFileContents::recordLimit, ' '));
        test::writeFile(mailbox, text);
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"FIFO", makeFIFO}, {"link", makeLink}, {"oversized", makeLarge}};
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        make();
        EXPECT_FALSE(bus->peekPendingCommand(app, now, 25));
        EXPECT_FALSE(bus->consumePendingCommand(app, now, 25));
        EXPECT_TRUE(fs::exists(fs::symlink_status(mailbox)));
        EXPECT_EQ(test::readFile(outside), outsideText);
        fs::remove(mailbox);
    }
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(CommandBus, AConsumerNeverDropsNorRepeatsACommandWrittenMeanwhile) {
    // A sender replaces the mailbox atomically, as fast as a rename goes, while the target consumes. Whatever
    // lands between the target's read and its removal must not be lost: the last command written is always
    // delivered, and none is delivered twice.
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaTable;
    constexpr int rounds = 6;
    constexpr int writes = 500;
    fs::create_directories(bus->commandsDirectory());
    for (int round = 0; round < rounds; ++round) {
        std::vector<fs::path> prepared;
        for (int i = 1; i <= writes; ++i) {
            prepared.push_back(bus->commandsDirectory() / (".prepared." + std::to_string(i)));
            test::writeFile(prepared.back(), *ZuvaSuiteJSON::encode(command(app, now, std::to_string(i))));
        }
        std::atomic<bool> writing = true;
        std::multiset<std::string> delivered;
        std::thread writer([&] {
            for (const auto& file : prepared) fs::rename(file, bus->mailboxPath(app));
            writing = false;
        });
        while (writing)
            if (auto envelope = bus->consumePendingCommand(app, now, 25)) delivered.insert(*envelope->payload);
        writer.join();
        if (auto envelope = bus->consumePendingCommand(app, now, 25)) delivered.insert(*envelope->payload);

        ASSERT_EQ(delivered.count(std::to_string(writes)), 1u) << "round " << round << ": the last one was lost";
        for (const auto& payload : delivered) ASSERT_EQ(delivered.count(payload), 1u) << payload;
        EXPECT_FALSE(fs::exists(bus->mailboxPath(app)));
    }
}

// Listening: each test uses an app of its own, because test programs share the session bus and a command
// notification reaches every listener of that app.
class CommandBusListening : public CommandBus {
protected:
    void SetUp() override {
        if (!ZuvaSessionBus::address()) GTEST_SKIP() << "no session bus";
    }
    void TearDown() override {
        for (auto token : tokens) ZuvaDistributedNotificationCenter::defaultCenter().removeObserver(token);
    }
    std::vector<ZuvaSuiteCommandBus::Token> tokens;

    // Posts the app's command notification and waits until an observer added after the bus's own has seen
    // it, so the bus's pass for it has started; then pumps the main queue until `handedOver` holds. The pass
    // reads the mailbox off the main queue: where nothing is to arrive, the pump goes on a while longer than a
    // pass takes, so that a command handed over by mistake is seen.
    void announceAndSettle(ZuvaSuiteApp app, const std::function<bool()>& handedOver = {}) {
        auto& center = ZuvaDistributedNotificationCenter::defaultCenter();
        bool seen = false;
        const auto witness = center.addObserver(ZuvaSuiteCommandBus::notificationName(app),
                                                [&](const std::optional<std::string>&) { seen = true; });
        center.post(ZuvaSuiteCommandBus::notificationName(app));
        ASSERT_TRUE(ZuvaMainQueue::pumpUntil([&] { return seen; }, 20));
        center.removeObserver(witness);
        if (handedOver)
            ASSERT_TRUE(ZuvaMainQueue::pumpUntil(handedOver, 20));
        else
            ZuvaMainQueue::pumpUntil([] { return false; }, quietSeconds);
    }
    static constexpr double quietSeconds = 0.5;
    static void waitPastStartupPass() {
        ZuvaMainQueue::pumpUntil([] { return false; },
                                 3 * std::chrono::duration<double>(ZuvaSuiteCommandBus::startupPassDelay).count());
    }
};

TEST_F(CommandBusListening, ACommandWrittenBeforeListeningArrivesWithoutANotification) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaPlenum;
    const auto sent = command(app, ZuvaClock::now() - seconds(3));
    ASSERT_TRUE(bus->enqueue(sent));
    std::vector<ZuvaSuiteCommandEnvelope> handled;
    tokens.push_back(bus->startListening(app, [&](const auto& envelope) { handled.push_back(envelope); }));
    EXPECT_TRUE(handled.empty()) << "handlers run only where the main queue is pumped";
    ASSERT_TRUE(ZuvaMainQueue::pumpUntil([&] { return !handled.empty(); }, 20));
    EXPECT_EQ(handled, std::vector{ZuvaSuiteCommandEnvelope(
                           *ZuvaSuiteJSON::decode<ZuvaSuiteCommandEnvelope>(*ZuvaSuiteJSON::encode(sent)))});
    EXPECT_FALSE(fs::exists(bus->mailboxPath(app)));
}

// A listener stopped before its first pass, as when the program ends at once, leaves the mailbox alone: the
// pass wakes later, perhaps while the program's libraries are being torn down, and must touch nothing. The
// handler goes with the last pass that holds it, so once it is gone nothing of the listener runs any more.
TEST_F(CommandBusListening, AListenerStoppedBeforeItsFirstPassTakesNothing) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaSweep;
    ASSERT_TRUE(bus->enqueue(command(app, ZuvaClock::now(), "waiting")));
    int handled = 0;
    auto gone = std::make_shared<std::atomic<bool>>(false);
    auto lifetime = std::shared_ptr<void>(nullptr, [gone](void*) { *gone = true; });
    const auto token = bus->startListening(app, [&handled, lifetime](const auto&) { ++handled; });
    lifetime.reset();
    ZuvaDistributedNotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_TRUE(ZuvaMainQueue::pumpUntil([&] { return gone->load(); }, 20)) << "the first pass never ended";
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(bus->peekPendingCommand(app, ZuvaClock::now(), ZuvaSuiteCommandBus::listenerMaxAgeSeconds))
        << "the command waits for the next listener";
}

// At the program's end the listener is stopped for good: when stopListening returns its reader thread has ended
// (here while it still waited for its first pass), and the command is left for the next listener.
TEST_F(CommandBusListening, StoppingAListenerEndsItsReaderThread) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaSweep;
    ASSERT_TRUE(bus->enqueue(command(app, ZuvaClock::now(), "waiting")));
    int handled = 0;
    // The bus's own thread is there before the count.
    ZuvaDistributedNotificationCenter::defaultCenter().removeObserver(
        ZuvaDistributedNotificationCenter::defaultCenter().addObserver("warm-up", [](const auto&) {}));
    const std::size_t before = test::threadCount();
    const auto token = bus->startListening(app, [&](const auto&) { ++handled; });
    EXPECT_EQ(test::threadCount(), before + 1);
    bus->stopListening(token);
    EXPECT_EQ(test::threadCountOnceItIs(before), before);
    ZuvaMainQueue::pump();
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(bus->peekPendingCommand(app, ZuvaClock::now(), ZuvaSuiteCommandBus::listenerMaxAgeSeconds));
}

TEST_F(CommandBusListening, EachCommandIsHandedOverOnceAndANotificationWithoutOneDoesNothing) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaSatchel;
    std::vector<std::string> handled;
    tokens.push_back(bus->startListening(app, [&](const auto& envelope) { handled.push_back(*envelope.payload); }));
    waitPastStartupPass();
    announceAndSettle(app);  // no file
    EXPECT_TRUE(handled.empty());

    ASSERT_TRUE(bus->enqueue(command(app, ZuvaClock::now(), "first")));
    announceAndSettle(app, [&] { return !handled.empty(); });
    announceAndSettle(app);  // the file is gone: nothing more
    EXPECT_EQ(handled, std::vector<std::string>{"first"});

    ASSERT_TRUE(bus->enqueue(command(ZuvaSuiteApp::zuvaCoffer, ZuvaClock::now(), "another app's")));
    announceAndSettle(app);
    EXPECT_EQ(handled, std::vector<std::string>{"first"});

    // Another app's notification does not reach this app's listener, though a command waits for it.
    ASSERT_TRUE(bus->enqueue(command(app, ZuvaClock::now(), "second")));
    announceAndSettle(ZuvaSuiteApp::zuvaCoffer);
    EXPECT_EQ(handled, std::vector<std::string>{"first"});
    announceAndSettle(app, [&] { return handled.size() > 1; });
    EXPECT_EQ(handled, (std::vector<std::string>{"first", "second"}));
}

TEST_F(CommandBusListening, ABusThatIsGoneDoesNothing) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaLifeline;
    int handled = 0;
    auto shortLived = ZuvaSuiteCommandBus::make(base.path());
    tokens.push_back(shortLived->startListening(app, [&](const auto&) { ++handled; }));
    shortLived.reset();
    ASSERT_TRUE(bus->enqueue(command(app, ZuvaClock::now())));
    waitPastStartupPass();
    announceAndSettle(app);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(fs::exists(bus->mailboxPath(app))) << "nobody took it";
}

// While it lasts, no thread can be started: new threads get a stack larger than the address space. Stacks of
// ended threads that the C library keeps for reuse are all smaller.
class NoNewThreads {
public:
    NoNewThreads() {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~NoNewThreads() {
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }
    static bool threadsCanStart() {
        try {
            std::thread([] {}).join();
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

private:
    pthread_attr_t saved_;
};

// A burst of notifications asks one reader thread for one more pass, never for a thread each; where no thread
// can be had, nothing fails on the main queue (listening starts, notifications come, the mailbox stays as it
// is) and a later notification reads the command.
TEST_F(CommandBusListening, NotificationsWithoutAThreadToBeHadFailNothing) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaWattage;
    auto& center = ZuvaDistributedNotificationCenter::defaultCenter();  // its bus thread runs from here on
    ASSERT_TRUE(bus->enqueue(command(app, ZuvaClock::now(), "waiting")));
    std::vector<std::string> handled;
    {
        NoNewThreads noThreads;
        ASSERT_FALSE(NoNewThreads::threadsCanStart());
        tokens.push_back(bus->startListening(app, [&](const auto& envelope) { handled.push_back(*envelope.payload); }));
        // Observers of a name are called in the order they were added: once the witness has seen every post,
        // the listener has had each of them too.
        constexpr int posts = 20;
        int seen = 0;
        const auto witness = center.addObserver(ZuvaSuiteCommandBus::notificationName(app),
                                                [&](const std::optional<std::string>&) { ++seen; });
        for (int i = 0; i < posts; ++i) center.post(ZuvaSuiteCommandBus::notificationName(app));
        ASSERT_TRUE(ZuvaMainQueue::pumpUntil([&] { return seen == posts; }, 20));
        center.removeObserver(witness);
        EXPECT_TRUE(fs::exists(bus->mailboxPath(app))) << "no pass could have run";
    }
    ASSERT_TRUE(NoNewThreads::threadsCanStart());
    announceAndSettle(app, [&] { return !handled.empty(); });
    EXPECT_EQ(handled, std::vector<std::string>{"waiting"});
}

TEST_F(CommandBusListening, DataChangesReachTheirObservers) {
    const ZuvaSuiteApp app = ZuvaSuiteApp::zuvaKeepsake;
    int changes = 0;
    tokens.push_back(bus->observeDataChanged(app, [&] { ++changes; }));
    ZuvaSuiteCLIBridge::postDataChanged(app);
    EXPECT_TRUE(ZuvaMainQueue::pumpUntil([&] { return changes > 0; }, 20));
}

}  // namespace
}  // namespace zuva
