#pragma once
// Opens a URL or file in the user's apps through xdg-open, started directly with the URL as its one
// argument. Tests install a handler that records the call instead.
#include <functional>
#include <string>

namespace zuva {

struct ZuvaOpener {
    using Handler = std::function<bool(const std::string& url)>;
    // Returns whether the opener could be started.
    static bool open(const std::string& urlOrPath);
    static void setHandler(Handler handler);  // empty: back to xdg-open
};

}  // namespace zuva
