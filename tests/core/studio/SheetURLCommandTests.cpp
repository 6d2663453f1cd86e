#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/studio/SheetURLCommand.h"

namespace zuva {
namespace {

using Command = std::optional<SheetURLCommand>;

TEST(SheetURLCommandTests, Parse) {
    const struct {
        const char* url;
        Command expected;
    } cases[] = {
        {"ZUVATABLE://OPEN?PATH=/tmp/a.csv", SheetURLCommand::openFile("/tmp/a.csv")},
        {"zuvatable://open?path=%2FUsers%2Fme%2Fmy%20data.csv", SheetURLCommand::openFile("/Users/me/my data.csv")},
        {"zuvatable://sql?query=SELECT%20COUNT(1)%20FROM%20sheet",
         SheetURLCommand::runSQL("SELECT COUNT(1) FROM sheet")},
        {"zuvatable://sql?query=a+b", SheetURLCommand::runSQL("a+b")},       // "+" is not a blank here
        {"zuvatable://sql?query=%20a%0A", SheetURLCommand::runSQL(" a\n")},  // values are not trimmed
        {"zuvatable://open/other/path?path=/a.csv#x", SheetURLCommand::openFile("/a.csv")},
        {"zuvatable://open?file=/a.csv&path=/b.csv", SheetURLCommand::openFile("/b.csv")},
        {"zuvatable://open", std::nullopt},
        {"zuvatable://open?path=", std::nullopt},
        {"zuvatable://open?path", std::nullopt},  // an item without "=" is skipped
        {"zuvatable://open?path=%20", SheetURLCommand::openFile(" ")},
        {"zuvatable://new", SheetURLCommand::newBlank()},
        {"zuvatable://new?path=/a.csv", SheetURLCommand::newBlank()},
        {"zuvatable://NEW#x", SheetURLCommand::newBlank()},
        {"zuvatable://export?path=/a.csv", std::nullopt},
        {"zuvatable:open?path=/a.csv", std::nullopt},     // no host
        {"zuvatable:///open?path=/a.csv", std::nullopt},  // empty host
        {"zuvatables://open?path=/a.csv", std::nullopt},
        {"https://open?path=/a.csv", std::nullopt},
        {"open?path=/a.csv", std::nullopt},  // no scheme
        {"", std::nullopt},
        // A repeated name takes its last value, whatever its letter case, for both hosts.
        {"zuvatable://open?path=/a.csv&Path=/b.csv", SheetURLCommand::openFile("/b.csv")},
        {"zuvatable://open?PATH=/a.csv&path=", std::nullopt},
        {"zuvatable://sql?Query=SELECT%201&query=SELECT%202", SheetURLCommand::runSQL("SELECT 2")},
        {"zuvatable://sql?query=SELECT%201&query", SheetURLCommand::runSQL("SELECT 1")},  // no "=": skipped
        // Decoded bytes that are not UTF-8 count as no value.
        {"zuvatable://open?path=%FF%FE", std::nullopt},
        {"zuvatable://sql?query=%C3%A7ay", SheetURLCommand::runSQL("çay")},
        // A link that cannot be split (a broken escape anywhere, an escaped NUL in a name or value) has no
        // items; "new" needs none.
        {"zuvatable://open?path=%zz", std::nullopt},
        {"zuvatable://sql?query=50%", std::nullopt},
        {"zuvatable://sql?query=SELECT%2", std::nullopt},
        {"zuvatable://open?path=/a.csv&x=%g0", std::nullopt},
        {"zuvatable://open?path=/a.csv#%", std::nullopt},
        {"zuvatable://open?path=%2Fhome%2Fu%2Fsecret%00.csv", std::nullopt},
        {"zuvatable://sql?query=SELECT%201%00", std::nullopt},
        {"zuvatable://open?path=/a.csv&x%00=1", std::nullopt},
        {"zuvatable://new?x=%zz", SheetURLCommand::newBlank()},
        {"zuvatable://open?path=/a%25zz.csv", SheetURLCommand::openFile("/a%zz.csv")},
    };
    for (const auto& c : cases) EXPECT_EQ(SheetURLCommand::parse(c.url), c.expected) << c.url;
}

TEST(SheetURLCommandTests, SQLValueKeepsQuotesAndStatements) {
    // The value is data: whatever SQL a link carries reaches the engine as written, which refuses files itself.
    const auto command = SheetURLCommand::parse("zuvatable://sql?query=VACUUM%20INTO%20'%2Ftmp%2Fx.db'%3B");
    ASSERT_TRUE(command);
    EXPECT_EQ(std::get<SheetURLCommand::RunSQL>(command->value).query, "VACUUM INTO '/tmp/x.db';");
}

}  // namespace
}  // namespace zuva
