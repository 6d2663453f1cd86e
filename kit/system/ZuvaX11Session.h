#pragma once
// Whether the program runs in an X11 session, where key grabs and screen access work for every client.
// A Wayland session does not count, even with an X server for older programs beside it.
namespace zuva {

struct ZuvaX11Session {
    static bool isActive();
};

}  // namespace zuva
