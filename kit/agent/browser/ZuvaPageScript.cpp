/*
 * Collects constants as JavaScript source and wraps them with fixed code in a function called at
 * once, which keeps the names out of the page's global scope.
 */
#include "kit/agent/browser/ZuvaPageScript.h"

#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"

namespace zuva {

ZuvaPageScript& ZuvaPageScript::text(std::string_view name, std::string_view value) {
    return declare(name, ZuvaWebPageAgentBridge::jsonStringLiteral(value));
}

ZuvaPageScript& ZuvaPageScript::integer(std::string_view name, int value) {
    return declare(name, std::to_string(value));
}

ZuvaPageScript& ZuvaPageScript::boolean(std::string_view name, bool value) {
    return declare(name, value ? "true" : "false");
}

// The name goes in as written, and one declared twice makes the script a syntax error.
ZuvaPageScript& ZuvaPageScript::declare(std::string_view name, std::string_view literal) {
    constants_ += "  const ";
    constants_ += name;
    constants_ += " = ";
    constants_ += literal;
    constants_ += ";\n";
    return *this;
}

// Pieces are joined without separators; the builder stays unchanged and can build again.
std::string ZuvaPageScript::build(std::initializer_list<std::string_view> body) const {
    std::string script = "(function() {\n";
    script += constants_;
    for (const std::string_view part : body) script += part;
    script += "})();";
    return script;
}

}  // namespace zuva
