// The reports of a started process reach the test that started it. A process that takes the folder from its
// options as a sanitizer does stands in for a sanitized studio, so this runs in every build.
#include <gtest/gtest.h>

#include <QProcess>

#include "ProgramTestSupport.h"

namespace zuva::test {
namespace {

// Writes a report where the last log_path of ASAN_OPTIONS says, as <path>.<pid>, and prints the options.
constexpr const char* reportingProcess = R"(IFS=:
for option in $ASAN_OPTIONS; do case $option in log_path=*) path=${option#log_path=} ;; esac; done
[ -n "$path" ] && printf 'ERROR: AddressSanitizer: SEGV\n' > "$path.$$"
printf '%s\n%s' "$ASAN_OPTIONS" "$UBSAN_OPTIONS")";

std::string runReportingProcess(const SanitizerReports& reports) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
    environment.remove("UBSAN_OPTIONS");
    reports.addTo(environment);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start("/bin/sh", {"-c", reportingProcess});
    EXPECT_TRUE(process.waitForFinished(30000));
    return process.readAllStandardOutput().toStdString();
}

TEST(SanitizerReportsTests, AReportOfAStartedProcessIsFoundWithItsText) {
    const SanitizerReports reports(true);
    EXPECT_TRUE(reports.reports().empty());
    const std::string options = runReportingProcess(reports);
    // The options the process had are kept; the report folder comes last, for both sanitizers.
    EXPECT_EQ(options.rfind("detect_leaks=0:abort_on_error=1:log_path=/", 0), 0u) << options;
    EXPECT_NE(options.find("\nlog_path=/"), std::string::npos) << options;
    const std::vector<std::string> found = reports.reports();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().rfind("report.", 0), 0u) << found.front();
    EXPECT_NE(found.front().find("ERROR: AddressSanitizer: SEGV"), std::string::npos) << found.front();
}

TEST(SanitizerReportsTests, OutsideASanitizerBuildNothingChanges) {
    const SanitizerReports reports(false);
    EXPECT_EQ(runReportingProcess(reports), "detect_leaks=0:abort_on_error=1\n");
    EXPECT_TRUE(reports.reports().empty());
}

}  // namespace
}  // namespace zuva::test
