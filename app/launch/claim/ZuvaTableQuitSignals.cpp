/*
 * Blocks and unblocks the quit signals in the caller's signal mask; both calls build their set in
 * quitSignals(), so what one holds back the other lets through.
 */
#include "app/launch/claim/ZuvaTableQuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace zuva {
namespace {

sigset_t quitSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, number);
    return set;
}

}  // namespace

void ZuvaTableQuitSignals::block() {
    const sigset_t set = quitSignals();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void ZuvaTableQuitSignals::unblock() {
    const sigset_t set = quitSignals();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace zuva
