/*
 * Pins down how version texts are read, compared, raised and reported. The app version comes from
 * a bundle's optional texts with fallbacks, and can be turned into a three-number version if its
 * text has that form. Tables of cases drive the parser and the rules for moving from one version
 * to the next, where a missing expected value stands for a rejected text in the first and for an
 * allowed step in the second. The remaining tests cover the error texts, the JSON form and
 * independence from the process locale.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "kit/release/ZuvaAppVersion.h"
#include "kit/release/ZuvaSemVer.h"
#include "kit/release/ZuvaSemVerError.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

// An empty optional here plays a bundle that lacks the entry, which is a different case from an
// entry holding an empty text.
ZuvaBundle bundleWith(std::optional<std::string> version, std::optional<std::string> build) {
    ZuvaBundle bundle;
    bundle.name = "ZuvaTable";
    bundle.version = std::move(version);
    bundle.build = std::move(build);
    return bundle;
}

TEST(AppVersion, ReadsTheBundleWithFallbacks) {
    struct Case {
        std::optional<std::string> version, build;
        std::string shortVersion, buildNumber;
    };
    // Texts are trimmed first and then tested for emptiness, so a missing, empty or blank build
    // all give 100. The no-break space counts as blank too, which is why the last version falls
    // back to 1.0.0.
    const Case cases[] = {
        {"  2.0.1\n", "57", "2.0.1", "57"}, {"2.0.1", std::nullopt, "2.0.1", "100"}, {"2.0.1", "", "2.0.1", "100"},
        {"2.0.1", " \t\n", "2.0.1", "100"}, {std::nullopt, "7", "1.0.0", "7"},       {"\u00a0", "7", "1.0.0", "7"},
    };
    for (const auto& item : cases) {
        ZuvaAppVersion version = ZuvaAppVersion::current(bundleWith(item.version, item.build));
        EXPECT_EQ(version, ZuvaAppVersion(item.shortVersion, item.buildNumber));
    }
    // Fallbacks passed by the caller are taken as they are: the blanks around 9 stay, unlike those
    // around a bundle's text.
    EXPECT_EQ(ZuvaAppVersion::current(bundleWith(std::nullopt, std::nullopt), " 9 ", "x"), ZuvaAppVersion(" 9 ", "x"));
}

TEST(AppVersion, TheMainBundleGivesTheCompiledInVersion) {
    ZuvaAppVersion version = ZuvaAppVersion::current();
    EXPECT_EQ(version.shortVersion, ZUVA_VERSION);
    EXPECT_EQ(version.buildNumber, ZUVA_BUILD_NUMBER);
}

TEST(AppVersion, DisplayForms) {
    ZuvaAppVersion version("2.0.1", "7");
    EXPECT_EQ(version.tag(), "v2.0.1");
    EXPECT_EQ(version.detailedDisplay(), "v2.0.1 (7)");
    EXPECT_EQ(version.semVer(), ZuvaSemVer(2, 0, 1));
    // Two numbers are enough for an app version but not for a semantic one, so the conversion
    // gives no value and does not fill in a zero.
    EXPECT_EQ(ZuvaAppVersion("2.0", "7").semVer(), std::nullopt);
    EXPECT_EQ(ZuvaAppVersion("v3.1.4", "7").semVer(), ZuvaSemVer(3, 1, 4));
    EXPECT_NE(ZuvaAppVersion("a", "1"), ZuvaAppVersion("A", "1"));
}

TEST(SemVer, Parsing) {
    struct Case {
        const char* text;
        std::optional<ZuvaSemVer> expected;
    };
    // Outer blanks and a single v or V are removed, then exactly three parts must each read as a
    // signed 64-bit integer that is not negative. So -0 passes as 0 and -2 fails, the largest
    // value 9223372036854775807 passes and the next one fails. Blanks inside the text and
    // pre-release or build suffixes are refused.
    const Case cases[] = {
        {"1.2.3", ZuvaSemVer(1, 2, 3)},
        {"  v1.2.3 \n", ZuvaSemVer(1, 2, 3)},
        {"V01.2.3", ZuvaSemVer(1, 2, 3)},
        {"+1.2.3", ZuvaSemVer(1, 2, 3)},
        {"1.-0.3", ZuvaSemVer(1, 0, 3)},
        {"0.0.9223372036854775807", ZuvaSemVer(0, 0, 9223372036854775807)},
        {"0.0.9223372036854775808", std::nullopt},
        {"1.2.3-beta.1", std::nullopt},
        {"1.2.3+42", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1..3", std::nullopt},
        {"vv1.2.3", std::nullopt},
        {"1.2.x", std::nullopt},
        {"1.2. 3", std::nullopt},
        {"1.-2.3", std::nullopt},
        {"1.+-2.3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(ZuvaSemVer::parsing(item.text), item.expected);
    }
}

TEST(SemVer, ParseThrowsWithTheTextUnchanged) {
    try {
        ZuvaSemVer::parse(" 1.2");
        // Reached only if parse returns, since a call that does not throw would otherwise let the
        // test pass unnoticed.
        ADD_FAILURE();
    } catch (const ZuvaSemVerError& error) {
        // The error carries the caller's text with its leading blank, although parsing itself
        // ignores outer blanks.
        EXPECT_EQ(error, ZuvaSemVerError::invalidFormat(" 1.2"));
        EXPECT_EQ(error.errorDescription(), "Invalid SemVer 2.0.0 string: ' 1.2' (expected MAJOR.MINOR.PATCH).");
    }
    EXPECT_EQ(ZuvaSemVer::parse("4.5.6"), ZuvaSemVer(4, 5, 6));
}

TEST(SemVer, ClampingDescriptionAndOrder) {
    // The constructor raises negative numbers to 0, one component at a time.
    EXPECT_EQ(ZuvaSemVer(-1, 2, -3), ZuvaSemVer(0, 2, 0));
    EXPECT_EQ(ZuvaSemVer(1, 4, 2).description(), "1.4.2");
    // Components compare as numbers, so minor 10 is above 9; as text, "1.10.0" would sort before
    // "1.9.9".
    EXPECT_GT(ZuvaSemVer(1, 10, 0), ZuvaSemVer(1, 9, 9));
    EXPECT_LT(ZuvaSemVer(1, 9, 9), ZuvaSemVer(2, 0, 0));
    EXPECT_LE(ZuvaSemVer(1, 2, 3), ZuvaSemVer(1, 2, 3));
    EXPECT_GE(ZuvaSemVer(1, 2, 4), ZuvaSemVer(1, 2, 3));
    // Equal versions must also hash alike, or the duplicate would be kept and the size would be 3.
    std::unordered_set<ZuvaSemVer> set{ZuvaSemVer(1, 2, 3), ZuvaSemVer(1, 2, 3), ZuvaSemVer(3, 2, 1)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(SemVer, JSONKeepsNegativeComponents) {
    // Decoding from JSON does not go through the clamping, so -1 survives until the next bump.
    // Bumping the patch then gives major 0 and patch 0 + 1, hence 0.0.1.
    auto decoded = nlohmann::json::parse(R"({"major": -1, "minor": 0, "patch": 0})").get<ZuvaSemVer>();
    EXPECT_EQ(decoded.major, -1);
    EXPECT_EQ(decoded.description(), "-1.0.0");
    EXPECT_EQ(decoded.bumped(ZuvaVersionBumpKind::patch), ZuvaSemVer(0, 0, 1));
    EXPECT_EQ(nlohmann::json(ZuvaSemVer(1, 2, 3)), nlohmann::json::parse(R"({"major":1,"minor":2,"patch":3})"));
    // All three members are required and must be numbers; a missing patch or a major given as text
    // throws.
    EXPECT_THROW(nlohmann::json::parse(R"({"major": 1, "minor": 2})").get<ZuvaSemVer>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json::parse(R"({"major": "1", "minor": 2, "patch": 3})").get<ZuvaSemVer>(),
                 nlohmann::json::exception);
}

TEST(SemVer, Bumping) {
    const ZuvaSemVer version(1, 2, 3);
    // A build bump leaves the version alone, while the others add 1 to their component and set the
    // lower ones to 0.
    EXPECT_EQ(version.bumped(ZuvaVersionBumpKind::build), version);
    EXPECT_EQ(version.bumped(ZuvaVersionBumpKind::patch), ZuvaSemVer(1, 2, 4));
    EXPECT_EQ(version.bumped(ZuvaVersionBumpKind::minor), ZuvaSemVer(1, 3, 0));
    EXPECT_EQ(version.bumped(ZuvaVersionBumpKind::major), ZuvaSemVer(2, 0, 0));
}

TEST(SemVer, BumpKinds) {
    const auto cases = allCases<ZuvaVersionBumpKind>();
    // Guards the index 3 used below; the order of the cases matters as well, from build up to
    // major.
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(rawValue(cases[0]), "build");
    EXPECT_EQ(rawValue(cases[3]), "major");
    EXPECT_EQ(enumFromRaw<ZuvaVersionBumpKind>(std::string_view("patch")), ZuvaVersionBumpKind::patch);
    EXPECT_EQ(enumFromRaw<ZuvaVersionBumpKind>(std::string_view("Patch")), std::nullopt);
}

TEST(SemVer, TransitionPolicy) {
    using K = ZuvaVersionBumpKind;
    using C = ZuvaSemVerErrorCode;
    struct Case {
        ZuvaSemVer from, to;
        K kind;
        std::optional<C> error;
    };
    // An unchanged version is valid for a build bump only, and a lower one is a downgrade whatever
    // the kind. Going from minor 2 to 4 skips a step and counts as a jump. From 1.2.3 to 1.3.1 the
    // minor rises by one, but a minor bump would give 1.3.0, so the kind does not match.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, K::build, std::nullopt},
        {{1, 2, 3}, {1, 2, 3}, K::patch, C::unexpectedBumpKind},
        {{1, 2, 3}, {1, 2, 4}, K::patch, std::nullopt},
        {{1, 2, 3}, {1, 3, 0}, K::minor, std::nullopt},
        {{1, 2, 3}, {2, 0, 0}, K::major, std::nullopt},
        {{1, 2, 3}, {1, 2, 2}, K::patch, C::downgradeNotAllowed},
        {{1, 2, 3}, {1, 2, 2}, K::build, C::downgradeNotAllowed},
        {{1, 2, 3}, {3, 0, 0}, K::major, C::multiStepJumpBlocked},
        {{1, 2, 3}, {1, 4, 0}, K::minor, C::multiStepJumpBlocked},
        {{1, 2, 3}, {1, 2, 5}, K::patch, C::multiStepJumpBlocked},
        {{1, 2, 3}, {1, 3, 1}, K::minor, C::unexpectedBumpKind},
        {{1, 2, 3}, {1, 2, 4}, K::minor, C::unexpectedBumpKind},
        {{1, 2, 3}, {2, 5, 0}, K::major, C::unexpectedBumpKind},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.from.description() + " -> " + item.to.description() + " " + std::string(rawValue(item.kind)));
        try {
            ZuvaSemVer::validateTransition(item.from, item.to, item.kind);
            // Reached when nothing was thrown, so a row that expects an error fails here.
            EXPECT_EQ(item.error, std::nullopt);
        } catch (const ZuvaSemVerError& error) {
            // Compared as optionals, so a row that expects success fails on an unexpected throw
            // without reading an empty value.
            EXPECT_EQ(std::optional(error.code()), item.error);
            EXPECT_EQ(error.from(), item.from.description());
            EXPECT_EQ(error.to(), item.to.description());
        }
    }
}

TEST(SemVer, ErrorDescriptions) {
    EXPECT_EQ(ZuvaSemVerError::downgradeNotAllowed("1.2.3", "1.2.2").errorDescription(),
              "Version downgrade blocked: 1.2.3 -> 1.2.2.");
    EXPECT_EQ(ZuvaSemVerError::multiStepJumpBlocked("1.2.3", "1.2.5").errorDescription(),
              "Multi-step version jump blocked by Velquorix policy: 1.2.3 -> 1.2.5. Only +1 increments are permitted.");
    EXPECT_EQ(ZuvaSemVerError::unexpectedBumpKind(ZuvaVersionBumpKind::minor, "1.2.3", "1.2.4").errorDescription(),
              "Transition 1.2.3 -> 1.2.4 does not match requested 'minor' bump.");
    EXPECT_EQ(ZuvaSemVerError::unexpectedBumpKind(ZuvaVersionBumpKind::minor, "1", "2"),
              ZuvaSemVerError::unexpectedBumpKind(ZuvaVersionBumpKind::minor, "1", "2"));
    // The requested kind is part of equality, even when both versions agree.
    EXPECT_FALSE(ZuvaSemVerError::unexpectedBumpKind(ZuvaVersionBumpKind::minor, "1", "2") ==
                 ZuvaSemVerError::unexpectedBumpKind(ZuvaVersionBumpKind::major, "1", "2"));
}

TEST(SemVer, HoldsUnderACommaDecimalLocale) {
    // German number rules write 1000 as 1.000, and that extra dot would turn three components into
    // four. Parsing and printing must therefore ignore the locale.
    test::ScopedLocale locale({"de_DE.UTF-8", "tr_TR.UTF-8", "fr_FR.UTF-8"});
    EXPECT_EQ(ZuvaSemVer::parsing("1.2.3"), ZuvaSemVer(1, 2, 3));
    EXPECT_EQ(ZuvaSemVer(1000, 2, 3).description(), "1000.2.3");
}

}  // namespace
}  // namespace zuva
