/*
 * Opens its own session bus connection, subscribes to Posted signals and lets a worker thread
 * dispatch them into record(), which adds each one to a list guarded by the mutex. A test calls
 * sync() to wait until a marker has passed along that whole path, and then ownPosts() to read what
 * this process sent. The destructor joins the worker before it releases the connection.
 */
#include "PostedSignalRecorder.h"

#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include "kit/platform/ZuvaDistributedNotificationCenter.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaMainQueue.h"

namespace zuva::test {

PostedSignalRecorder::PostedSignalRecorder() {
    if (sd_bus_open_user(&bus_) < 0) throw std::runtime_error("no session bus");
    const std::string rule = std::string("type='signal',member='Posted',interface='") +
                             ZuvaDistributedNotificationCenter::interfaceName + "'";
    // Done before the thread starts, because an sd-bus connection must not be used by two threads
    // at once.
    if (sd_bus_add_match(bus_, &slot_, rule.c_str(), record, this) < 0) throw std::runtime_error("no match");
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { serve(); });
}

PostedSignalRecorder::~PostedSignalRecorder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    // Ends the worker's poll at once instead of after its timeout.
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
    thread_.join();
    sd_bus_slot_unref(slot_);
    sd_bus_flush_close_unref(bus_);
    ::close(wake_);
}

int PostedSignalRecorder::record(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<PostedSignalRecorder*>(userdata);
    const char* name = nullptr;
    const char* object = nullptr;
    if (sd_bus_message_read(message, "ss", &name, &object) < 0) return 0;
    Post post{name, object, 0};
    sd_bus_creds* creds = nullptr;
    // Asks the bus and may block, so the mutex is not yet held. If the lookup fails the sender
    // stays 0, and ownPosts() will not count the post.
    if (sd_bus_get_name_creds(self->bus_, sd_bus_message_get_sender(message), SD_BUS_CREDS_PID, &creds) >= 0) {
        sd_bus_creds_get_pid(creds, &post.sender);
        sd_bus_creds_unref(creds);
    }
    std::lock_guard lock(self->mutex_);
    self->posts_.push_back(std::move(post));
    return 0;
}

void PostedSignalRecorder::serve() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        // Drains everything first: messages already queued inside sd-bus would not make the
        // descriptor readable.
        while (sd_bus_process(bus_, nullptr) > 0) {}
        pollfd fds[2] = {{wake_, POLLIN, 0}, {sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0}};
        ::poll(fds, 2, 100);
    }
}

void PostedSignalRecorder::sync() {
    const std::string marker = "test.recorder.sync." + ZuvaIdentifiers::uuidString();
    ZuvaDistributedNotificationCenter::defaultCenter().post(marker);
    const bool seen = ZuvaMainQueue::pumpUntil(
        [&] {
            // Held for one check at a time, so record() can append between checks.
            std::lock_guard lock(mutex_);
            for (const auto& post : posts_)
                if (post.name == marker) return true;
            return false;
        },
        20);
    if (!seen) throw std::runtime_error("the recorder never saw its marker");
}

std::vector<PostedSignalRecorder::Post> PostedSignalRecorder::ownPosts(const std::string& name) {
    std::vector<Post> result;
    std::lock_guard lock(mutex_);
    for (const auto& post : posts_)
        if (post.name == name && post.sender == ::getpid()) result.push_back(post);
    return result;
}

}  // namespace zuva::test
