/*
 * Checks the built desktop entry in three ways: parsed through ZuvaDesktopEntry, searched as raw
 * text, and run through desktop-file-validate. The first two need only the build's resource
 * folder, so they run even where the validator is missing and the test ends as skipped.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "kit/suite/ZuvaDesktopEntry.h"
#include "support/TestSupport.h"

namespace zuva::test {
namespace {

std::filesystem::path entryFile() {
    return std::filesystem::path(ZUVA_BUILD_RESOURCES_DIR) / "desktop" / "com.velquorix.zuvatable.desktop";
}

TEST(DesktopEntryTests, TheEntryIsValidAndHandlesLinksAndTheReadableFiles) {
    const auto entry = ZuvaDesktopEntry::read(entryFile());
    ASSERT_TRUE(entry.has_value());
    // A sibling starting the entry runs the program by name (the link handed on as %U).
    EXPECT_EQ(entry->commandLine(), (std::vector<std::string>{"ZuvaTable"}));
    EXPECT_EQ(entry->icon, "com.velquorix.zuvatable");
    const std::string text = readFile(entryFile());
    // The newlines on both sides make this match a whole line, so extra arguments or a changed
    // field code fail.
    EXPECT_NE(text.find("\nExec=ZuvaTable %U\n"), std::string::npos);
    for (const char* type :
         {"x-scheme-handler/zuvatable;", "text/csv;", "text/tab-separated-values;", "application/json;",
          "application/x-ndjson;", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;",
          "application/vnd.sqlite3;"})
        EXPECT_NE(text.find(type), std::string::npos) << type;
    EXPECT_TRUE(std::filesystem::exists(entryFile().parent_path() / "com.velquorix.zuvatable.svg"));

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is installed by scripts/bootstrap.sh";
    QProcess validate;
    validate.start(validator, {QString::fromStdString(entryFile().string())});
    // False on a timeout after 30 seconds or a failed start; stopping here keeps the exit code
    // below meaningful.
    ASSERT_TRUE(validate.waitForFinished(30000));
    // The streamed message is evaluated only on failure, so after a pass the output is still
    // unread for the next check.
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    // Not even a hint.
    EXPECT_TRUE(validate.readAllStandardOutput().trimmed().isEmpty());
}

}  // namespace
}  // namespace zuva::test
