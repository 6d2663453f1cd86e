#pragma once
// The signals that end the studio: SIGTERM, SIGINT and SIGHUP. One that comes before the studio program has
// its handler would end it at once, with the instance socket left behind; so the launcher blocks them once it
// has claimed the socket and keeps them blocked across exec(), and the studio program installs its handler
// first thing and only then lets them through. A signal that came meanwhile is delivered then.
namespace zuva {

struct ZuvaTableQuitSignals {
    ZuvaTableQuitSignals() = delete;

    static void block();
    static void unblock();
};

}  // namespace zuva
