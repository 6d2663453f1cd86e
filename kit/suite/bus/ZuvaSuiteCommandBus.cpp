#include "kit/suite/bus/ZuvaSuiteCommandBus.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "kit/platform/ZuvaAtomicFile.h"
#include "kit/platform/ZuvaFileContents.h"
#include "kit/platform/ZuvaFolders.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaMainQueue.h"
#include "kit/suite/ZuvaSuiteCLIBridge.h"
#include "kit/suite/ZuvaSuiteFreshness.h"

namespace zuva {
namespace {

// Commands carry paths and queries: only their owner reads them.
constexpr mode_t mailboxMode = 0600;

std::optional<ZuvaSuiteCommandEnvelope> acceptable(std::string_view text, ZuvaSuiteApp app, ZuvaClock::WallTime now,
                                                   double maxAgeSeconds) {
    auto envelope = ZuvaSuiteJSON::decode<ZuvaSuiteCommandEnvelope>(text);
    if (!envelope || envelope->targetApp != app) return std::nullopt;
    if (!ZuvaSuiteFreshness::isWithinAge(envelope->timestamp, now, maxAgeSeconds)) return std::nullopt;
    return envelope;
}

// Only the mailbox's sender writes it, always whole: a link or anything but a small regular file is not its.
std::optional<std::string> readMailbox(const std::filesystem::path& path) {
    return ZuvaFileContents::read(path, ZuvaFileContents::recordLimit, ZuvaFileContents::Links::refuse);
}

// An unreadable mailbox stays where it was, unless a newer command has taken its place meanwhile.
void giveBack(const std::filesystem::path& claimed, const std::filesystem::path& mailbox) {
    if (::renameat2(AT_FDCWD, claimed.c_str(), AT_FDCWD, mailbox.c_str(), RENAME_NOREPLACE) == 0) return;
    // Some file systems (overlays) lack the no-replace rename: look, then rename.
    std::error_code error;
    if ((errno == EINVAL || errno == ENOSYS) && !std::filesystem::exists(mailbox, error) && !error &&
        ::rename(claimed.c_str(), mailbox.c_str()) == 0)
        return;
    std::filesystem::remove(claimed, error);
}

}  // namespace

ZuvaSuiteCommandBus& ZuvaSuiteCommandBus::shared() {
    static auto* bus = new std::shared_ptr<ZuvaSuiteCommandBus>(make());
    return **bus;
}

std::shared_ptr<ZuvaSuiteCommandBus> ZuvaSuiteCommandBus::make(std::optional<std::filesystem::path> baseDirectory) {
    const std::filesystem::path base = baseDirectory ? *baseDirectory : ZuvaFolders::suiteTelemetry();
    return std::shared_ptr<ZuvaSuiteCommandBus>(new ZuvaSuiteCommandBus(base / "Commands"));
}

ZuvaSuiteCommandBus::ZuvaSuiteCommandBus(std::filesystem::path commandsDirectory)
    : commandsDirectory_(std::move(commandsDirectory)) {}

std::filesystem::path ZuvaSuiteCommandBus::mailboxPath(ZuvaSuiteApp app) const {
    return commandsDirectory_ / (appKey(app) + "-cmd.json");
}

std::string ZuvaSuiteCommandBus::notificationName(ZuvaSuiteApp app) {
    return "com.velquorix.suite.command." + appKey(app);
}

bool ZuvaSuiteCommandBus::enqueue(const ZuvaSuiteCommandEnvelope& envelope) const {
    std::error_code error;
    std::filesystem::create_directories(commandsDirectory_, error);
    if (error) return false;
    const auto text = ZuvaSuiteJSON::encode(envelope);
    if (!text) return false;
    try {
        ZuvaAtomicFile::write(mailboxPath(envelope.targetApp), *text, mailboxMode, false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<ZuvaSuiteCommandEnvelope>
ZuvaSuiteCommandBus::peekPendingCommand(ZuvaSuiteApp app, ZuvaClock::WallTime now, double maxAgeSeconds) const {
    const auto text = readMailbox(mailboxPath(app));
    if (!text) return std::nullopt;
    return acceptable(*text, app, now, maxAgeSeconds);
}

std::optional<ZuvaSuiteCommandEnvelope>
ZuvaSuiteCommandBus::consumePendingCommand(ZuvaSuiteApp app, ZuvaClock::WallTime now, double maxAgeSeconds) const {
    // Claim first: reading the mailbox and then removing it by name would delete a newer command that a
    // sender's atomic replace put there in between, unread though reported delivered. A rename takes exactly
    // the file that is there; a command written after the claim stays for its own notification.
    const std::filesystem::path mailbox = mailboxPath(app);
    const std::filesystem::path claimed =
        commandsDirectory_ / ("." + mailbox.filename().string() + "." + ZuvaIdentifiers::uuidString() + ".claim");
    if (::rename(mailbox.c_str(), claimed.c_str()) != 0) return std::nullopt;
    const auto text = readMailbox(claimed);
    if (!text) {
        giveBack(claimed, mailbox);
        return std::nullopt;
    }
    ::unlink(claimed.c_str());
    return acceptable(*text, app, now, maxAgeSeconds);
}

ZuvaSuiteCommandBus::Token ZuvaSuiteCommandBus::startListening(ZuvaSuiteApp app, Handler handler) {
    const std::weak_ptr<ZuvaSuiteCommandBus> weakBus = weak_from_this();
    auto shared = std::make_shared<Handler>(std::move(handler));
    // The mailbox lies in a shared folder: it is read on a thread of its own, never on the main queue, and the
    // command is handed over on the main queue. One pass at a time, so commands are handed over in the order
    // they were taken.
    auto passes = std::make_shared<std::mutex>();
    auto pass = [weakBus, app, shared, passes] {
        std::thread([weakBus, app, shared, passes] {
            std::lock_guard lock(*passes);
            const auto bus = weakBus.lock();
            if (!bus) return;
            if (auto envelope = bus->consumePendingCommand(app, ZuvaClock::now(), listenerMaxAgeSeconds))
                ZuvaMainQueue::post([shared, envelope = std::move(*envelope)] { (*shared)(envelope); });
        }).detach();
    };
    const Token token = ZuvaDistributedNotificationCenter::defaultCenter().addObserver(
        notificationName(app), [pass](const std::optional<std::string>&) { pass(); });
    std::thread([pass] {
        std::this_thread::sleep_for(startupPassDelay);  // a steady-clock wait
        pass();
    }).detach();
    return token;
}

ZuvaSuiteCommandBus::Token ZuvaSuiteCommandBus::observeDataChanged(ZuvaSuiteApp app, std::function<void()> handler) {
    return ZuvaDistributedNotificationCenter::defaultCenter().addObserver(
        ZuvaSuiteCLIBridge::dataChangedNotificationName(app),
        [handler = std::move(handler)](const std::optional<std::string>&) { handler(); });
}

}  // namespace zuva
