// Reads arbitrary bytes as a sibling app's desktop entry, from text and from its file, and turns its Exec line
// into a program and arguments: no crash, and a command line, when there is one, starts with a program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "kit/suite/ZuvaDesktopEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto path = fuzz::scratchFolder() / "applications" / "com.velquorix.zuvareap.desktop";
    const ZuvaDesktopEntry entry = ZuvaDesktopEntry::parse(text, path);
    if (const auto words = entry.commandLine())
        if (words->empty()) std::abort();
    (void)entry.program();
    fuzz::writeFile(path, text);
    if (const auto read = ZuvaDesktopEntry::read(path)) (void)read->commandLine();
    return 0;
}
