#include "kit/suite/bus/ZuvaSuiteCommandBus.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <system_error>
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

// One reader thread per listener at most, alive while passes are wanted: a notification that comes while it
// reads asks for one more pass, never for another thread, so a burst of notifications costs one thread and
// commands are handed over in the order they were taken. Without a thread to be had the pass waits for the
// next notification rather than failing the caller, which runs on the main queue. Once stopped it reads no
// more, and stop() returns when its thread has ended.
class ZuvaSuiteCommandBus::MailboxReader : public std::enable_shared_from_this<MailboxReader> {
public:
    ~MailboxReader() {
        // The thread holds its reader: the last owner is either that thread itself or someone after it ended.
        if (thread_.joinable()) {
            if (thread_.get_id() == std::this_thread::get_id())
                thread_.detach();
            else
                thread_.join();
        }
    }

    void request(const std::function<void()>& pass, std::chrono::milliseconds delay) {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        wanted_ = true;
        if (running_) return;
        // The last thread has left its loop; it ends at once.
        if (thread_.joinable()) thread_.join();
        try {
            thread_ = std::thread([self = shared_from_this(), pass, delay] { self->run(pass, delay); });
            running_ = true;
        } catch (const std::system_error&) {}
    }

    // Never on the reader's own thread (passes run no listener code).
    void stop() {
        std::thread ending;
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            ending = std::move(thread_);
        }
        woken_.notify_all();
        if (ending.joinable()) ending.join();
    }

private:
    void run(const std::function<void()>& pass, std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex_);
        woken_.wait_for(lock, delay, [this] { return stopped_; });  // a steady-clock wait
        while (wanted_ && !stopped_) {
            wanted_ = false;
            lock.unlock();
            pass();
            lock.lock();
        }
        running_ = false;
    }

    std::mutex mutex_;
    std::condition_variable woken_;
    bool wanted_ = false;
    bool running_ = false;
    bool stopped_ = false;
    std::thread thread_;
};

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
    // Lives as long as the observer. A pass that wakes after the observer is removed does nothing: the program
    // may be ending, and with it the libraries a pass uses.
    auto listening = std::make_shared<bool>(true);
    // The mailbox lies in a shared folder: it is read on a thread of its own, never on the main queue, and the
    // command is handed over on the main queue.
    auto readOnce = [weakBus, app, shared, weakListening = std::weak_ptr<bool>(listening)] {
        const auto bus = weakBus.lock();
        if (!bus || weakListening.expired()) return;
        if (auto envelope = bus->consumePendingCommand(app, ZuvaClock::now(), listenerMaxAgeSeconds))
            ZuvaMainQueue::post([shared, envelope = std::move(*envelope)] { (*shared)(envelope); });
    };
    auto reader = std::make_shared<MailboxReader>();
    const Token token = ZuvaDistributedNotificationCenter::defaultCenter().addObserver(
        notificationName(app), [reader, readOnce, listening](const std::optional<std::string>&) {
            reader->request(readOnce, std::chrono::milliseconds(0));
        });
    {
        std::lock_guard lock(readersMutex_);
        readers_[token] = reader;
    }
    reader->request(readOnce, startupPassDelay);
    return token;
}

void ZuvaSuiteCommandBus::stopListening(Token token) {
    ZuvaDistributedNotificationCenter::defaultCenter().removeObserver(token);
    std::shared_ptr<MailboxReader> reader;
    {
        std::lock_guard lock(readersMutex_);
        if (const auto found = readers_.find(token); found != readers_.end()) {
            reader = std::move(found->second);
            readers_.erase(found);
        }
    }
    if (reader) reader->stop();
}

ZuvaSuiteCommandBus::Token ZuvaSuiteCommandBus::observeDataChanged(ZuvaSuiteApp app, std::function<void()> handler) {
    return ZuvaDistributedNotificationCenter::defaultCenter().addObserver(
        ZuvaSuiteCLIBridge::dataChangedNotificationName(app),
        [handler = std::move(handler)](const std::optional<std::string>&) { handler(); });
}

}  // namespace zuva
