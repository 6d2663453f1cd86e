/*
 * Pins down how the text of a desktop entry becomes a program with arguments. parse() picks the
 * name, icon and Exec line out of the main group, commandLine() splits Exec into words and expands
 * its % codes, and program() resolves the first word to a file on disk. The failures checked here
 * come back as an empty optional, not as an exception. The parsing tests need no files, while the
 * last test builds real ones in a temporary folder.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/suite/ZuvaDesktopEntry.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using Words = std::optional<std::vector<std::string>>;

// The extra lines go in ahead of Exec, so a case can change or drop the name behind %c and the
// icon behind %i. The path given to parse() is what %k expands to.
Words commandLine(const std::string& exec, const std::string& extra = "Name=Zuva Table\nIcon=zuvatable\n") {
    return ZuvaDesktopEntry::parse("[Desktop Entry]\n" + extra + "Exec=" + exec + "\n", "/apps/zt.desktop")
        .commandLine();
}

TEST(DesktopEntry, ExecLinesBecomeWordsWithoutAShell) {
    const std::pair<const char*, Words> cases[] = {
        {"zuvatable-studio", Words{{"zuvatable-studio"}}},
        {"app  --a  --b ", Words{{"app", "--a", "--b"}}},
        {R"("/opt/Zuva Table/bin/app" --new-window %U)", Words{{"/opt/Zuva Table/bin/app", "--new-window"}}},
        // Files and URLs are never handed over: the codes go, standalone or inside a word.
        {"app %f %F %u %U --file=%f", Words{{"app", "--file="}}},
        {"app %d %D %n %N %v %m", Words{{"app"}}},
        {"app --title=%c %k", Words{{"app", "--title=Zuva Table", "/apps/zt.desktop"}}},
        {"app %i", Words{{"app", "--icon", "zuvatable"}}},
        {"app 100%% done", Words{{"app", "100%", "done"}}},
        // Quoting: \" \` \$ \\ inside double quotes; the string escapes come first, so a backslash is \\\\.
        {R"(app "say \"hi\"" "cost \$5" "tick \`" "a\\\\b")",
         Words{{"app", R"(say "hi")", "cost $5", "tick `", R"(a\b)"}}},
        {R"(app "a\sb" x\sy)", Words{{"app", "a b", "x", "y"}}},
        {R"(app "" tail)", Words{{"app", "", "tail"}}},
        {R"(app "; rm -rf ~" $(id) `id` | cat)", Words{{"app", "; rm -rf ~", "$(id)", "`id`", "|", "cat"}}},
        // Invalid or empty lines start nothing.
        {"app %x", std::nullopt},
        {"app 50%", std::nullopt},
        {R"(app "unterminated)", std::nullopt},
        {"", std::nullopt},
        {"%f", std::nullopt},
        {R"("" --flag)", std::nullopt},
    };
    for (const auto& [exec, words] : cases) EXPECT_EQ(commandLine(exec), words) << exec;
    // Without an icon %i leaves no word behind, not even --icon.
    EXPECT_EQ(commandLine("app %i", "Name=Zuva Table\n"), Words{{"app"}});
    // Without a name %c still gives a word, an empty one, unlike the file codes, which vanish.
    EXPECT_EQ(commandLine("app %c", ""), (Words{{"app", ""}}));
    // A NUL byte would end the argument where the program reads it.
    using namespace std::string_literals;
    // The s suffix matters: a plain literal would end at the NUL and the case would test
    // "/bin/echo one".
    EXPECT_EQ(commandLine("/bin/echo one\0two three"s), std::nullopt);
    EXPECT_EQ(commandLine("app \"quoted\0word\""s), std::nullopt);
    // Here Exec itself has no NUL; it arrives through the name when %c is expanded, so the
    // expanded words count too.
    EXPECT_EQ(commandLine("app --title=%c", "Name=Zuva\0Table\n"s), std::nullopt);
}

TEST(DesktopEntry, OnlyTheMainGroupAndItsUnlocalisedKeysCount) {
    // The main header ends in a carriage return, the key "Name" has spaces around its equals sign,
    // and of two Exec lines the first wins.
    const auto entry = ZuvaDesktopEntry::parse("# a comment\n"
                                               "[Desktop Action new]\nExec=wrong --new\n"
                                               "[Desktop Entry]\r\n"
                                               "Name[tr]=Zuva Tablo\n"
                                               "Name = Zuva Table\n"
                                               "Exec=right %U\n"
                                               "Exec=second\n"
                                               "[Other Group]\nIcon=wrong\n");
    EXPECT_EQ(entry.name, "Zuva Table");
    // The icon stands in another group, so it must not leak into the entry.
    EXPECT_EQ(entry.icon, std::nullopt);
    EXPECT_EQ(entry.commandLine(), Words{{"right"}});
    EXPECT_EQ(ZuvaDesktopEntry::parse("[Desktop Entry]\nName=x\n").commandLine(), std::nullopt);
    EXPECT_FALSE(ZuvaDesktopEntry::read("/nonexistent/zt.desktop"));
}

TEST(DesktopEntry, TheProgramIsFoundAsWrittenOrByName) {
    test::TemporaryFolder folder;
    const auto script = folder / "start app.sh";
    test::writeFile(script, "#!/bin/sh\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const auto entryFor = [](const std::string& exec) {
        return ZuvaDesktopEntry::parse("[Desktop Entry]\nExec=" + exec + "\n");
    };
    // The quotes keep the space in "start app.sh" inside the first word.
    EXPECT_EQ(entryFor("\"" + script.string() + "\" %U").program(), script);
    // A name without a slash is searched for, so this expects the machine to have sh in /usr/bin.
    EXPECT_EQ(entryFor("sh -c true").program(), std::filesystem::path("/usr/bin/sh"));
    EXPECT_EQ(entryFor((folder / "missing").string()).program(), std::nullopt);
    EXPECT_EQ(entryFor("no-such-program-anywhere").program(), std::nullopt);
    test::writeFile(folder / "plain", "data");  // not executable
    EXPECT_EQ(entryFor((folder / "plain").string()).program(), std::nullopt);
}

}  // namespace
}  // namespace zuva
