#pragma once
// The one form of every page script: "(function() {", the parameters as upper-case constants (strings
// through the JSON literal, so nothing can break out of them), the fixed JavaScript, then "})();".
#include <initializer_list>
#include <string>
#include <string_view>

namespace zuva {

class ZuvaPageScript {
public:
    ZuvaPageScript& text(std::string_view name, std::string_view value);
    ZuvaPageScript& integer(std::string_view name, int value);
    ZuvaPageScript& boolean(std::string_view name, bool value);

    // The constants, then the pieces of fixed JavaScript in order.
    std::string build(std::initializer_list<std::string_view> body) const;

private:
    ZuvaPageScript& declare(std::string_view name, std::string_view literal);

    std::string constants_;
};

}  // namespace zuva
