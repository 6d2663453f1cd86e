// Takes arbitrary bytes as one start-up argument of the studio and as a zuvatable:// link: a link gives a
// command whose value is non-empty UTF-8 free of NUL, and an argument routes to such a command, to a file whose
// name holds no NUL, or to nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzSupport.h"
#include "app/launch/ZuvaTableLaunchRoute.h"
#include "core/studio/SheetURLCommand.h"
#include "kit/platform/ZuvaUnicode.h"

namespace {

using namespace zuva;

void checkValue(const std::string& value) {
    if (value.empty() || value.find('\0') != std::string::npos || !ZuvaUnicode::isValidUTF8(value)) std::abort();
}

void checkCommand(const SheetURLCommand& command) {
    if (const auto* open = std::get_if<SheetURLCommand::OpenFile>(&command.value)) checkValue(open->path);
    if (const auto* sql = std::get_if<SheetURLCommand::RunSQL>(&command.value)) checkValue(sql->query);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto command = SheetURLCommand::parse(text)) checkCommand(*command);
    if (const auto route = ZuvaTableLaunchRoute::route(text, fuzz::scratchFolder().string())) {
        if (route->opensFile()) {
            if (route->file().string().find('\0') != std::string::npos) std::abort();
        } else {
            checkCommand(route->command());
        }
    }
    return 0;
}
