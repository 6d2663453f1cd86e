/*
 * Runs a loop that alternates between queued jobs, bus traffic and a poll on both the eventfd and
 * the bus descriptor. `perform` queues a job, writes to the eventfd and sleeps on `finished_`
 * until the loop marks the job done or stops. The mutex guards the queue, the `done` flags and
 * `stopping_`, but is not held while jobs or bus callbacks run. The destructor sets `stopping_`,
 * wakes the loop and joins it before releasing the connection.
 */
#include "kit/platform/ZuvaSessionBusThread.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zuva {

std::unique_ptr<ZuvaSessionBusThread> ZuvaSessionBusThread::start() {
    auto bus = ZuvaSessionBus::connect();
    if (!bus) return nullptr;
    // Non-blocking, because `serve` reads it after every poll, including those that ended for
    // another reason.
    ZuvaFileDescriptor wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake) return nullptr;
    return std::unique_ptr<ZuvaSessionBusThread>(new ZuvaSessionBusThread(std::move(bus), std::move(wake)));
}

ZuvaSessionBusThread::ZuvaSessionBusThread(std::unique_ptr<ZuvaSessionBus> bus, ZuvaFileDescriptor wake)
    : bus_(std::move(bus)), wake_(std::move(wake)) {
    // Started in the body, once every member that `serve` uses has been constructed.
    thread_ = std::thread([this] { serve(); });
}

ZuvaSessionBusThread::~ZuvaSessionBusThread() {
    {
        std::lock_guard lock(mutex_);
        // Set before the write below, so the woken thread finds it at the top of its loop.
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_.get(), &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    // Slots and the connection go on this thread once the serving thread is gone.
    bus_.reset();
}

void ZuvaSessionBusThread::perform(const Job& job) {
    // A job or callback that calls `perform` is already on the serving thread; queueing would make
    // that thread wait for itself.
    if (std::this_thread::get_id() == thread_.get_id()) {
        job(*bus_);
        return;
    }
    auto pending = std::make_shared<PendingJob>();
    pending->job = job;
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(pending);
    // The eventfd keeps its count until read, so a wake-up written just before the thread enters
    // poll is not lost.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_.get(), &one, sizeof one);
    finished_.wait(lock, [&] { return pending->done || stopping_; });
}

void ZuvaSessionBusThread::runPendingJobs() {
    for (;;) {
        std::shared_ptr<PendingJob> pending;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) return;
            pending = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the mutex, so other threads can queue jobs meanwhile; the loop picks those
        // up before returning.
        pending->job(*bus_);
        {
            std::lock_guard lock(mutex_);
            pending->done = true;
        }
        finished_.notify_all();
    }
}

void ZuvaSessionBusThread::serve() {
    bool connected = true;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        // Jobs come before `process`, since a blocking call inside a job can pull unrelated
        // messages into sd-bus's queue, and these must be handled before the poll.
        runPendingJobs();
        // A broken connection stops delivering; jobs still run (and fail quietly).
        if (connected) connected = bus_->process();

        pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {-1, 0, 0}};
        nfds_t count = 1;
        int timeout = -1;
        if (connected) {
            fds[1] = {bus_->descriptor(), bus_->events(), 0};
            count = 2;
            timeout = bus_->timeoutMilliseconds();
        }
        // An interrupted poll simply starts another round.
        if (::poll(fds, count, timeout) < 0 && errno != EINTR) break;
        // One read resets the count however many writes were made. The queue is checked after it,
        // so a job added in between is still found.
        std::uint64_t ignored;
        [[maybe_unused]] auto drained = ::read(wake_.get(), &ignored, sizeof ignored);
    }
    std::lock_guard lock(mutex_);
    // Also reached when poll fails: from here on `perform` returns without running anything, and
    // callers still waiting are released.
    stopping_ = true;
    jobs_.clear();
    finished_.notify_all();
}

}  // namespace zuva
