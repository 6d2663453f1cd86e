#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "kit-ui/toolkit/ZuvaAppIdentity.h"

namespace zuva {
namespace {

using A = ZuvaAppIdentity;

struct ResolveCase {
    std::string name;
    std::optional<A> expected;
};

TEST(ZuvaAppIdentityTests, ResolveByLastPartLettersMarksAndDigitsThenAliases) {
    const ResolveCase cases[] = {
        {"", std::nullopt},
        {"...", std::nullopt},                      // dots only: the whole name, which keeps nothing
        {"com.velquorix.zuvatable", A::zuvaTable},  // a bundle identifier by its last part
        {"ZUVATABLE", A::zuvaTable},
        {"Zuva Table!", A::zuvaTable},
        {"zuva-table", A::zuvaTable},
        {"zuva_table.", A::zuvaTable},          // empty parts are dropped
        {"zuvatable.app", std::nullopt},        // the last part is "app"
        {"SnipGlue", A::snipGlueMax},           // alias
        {"snipgluemax", A::snipGlueMax},        // raw value
        {"Meta Look & Scrub", A::metaScrub},    // alias "metalookscrub"
        {"Meta Look and Scrub", A::metaScrub},  // alias "metalookandscrub"
        {"Zuva Scout", A::zuvaRoverScout},
        {"Zuva Foolscap", A::zuvaFoolscapMax},
        {"ZUVA ROVER SCOUT", A::zuvaRoverScout},
        {"Zuva\u0301Table", std::nullopt},  // a combining mark is kept, so it no longer matches
        {"Ｚｕｖａ Table", std::nullopt},   // full-width letters are letters, but not these
        {"zuvabureau", A::zuvaBureau},
        {"zuvabulwark", A::zuvaBulwark},
    };
    for (const auto& c : cases) EXPECT_EQ(ZuvaAppIdentities::resolve(c.name), c.expected) << c.name;
}

TEST(ZuvaAppIdentityTests, CasesRawValuesAndTags) {
    const auto all = allCases<A>();
    ASSERT_EQ(all.size(), 79u);
    EXPECT_EQ(all.front(), A::zuvaBureau);
    EXPECT_EQ(caseIndex(A::zuvaTable), 25u);
    EXPECT_EQ(caseIndex(A::zuvaGaze), 28u);
    EXPECT_EQ(caseIndex(A::zuvaSweep), 46u);
    EXPECT_EQ(caseIndex(A::zuvaBulwark), 78u);
    EXPECT_EQ(rawValue(A::zuvaRoverScout), "zuvaroverscout");
    EXPECT_EQ(ZuvaAppIdentities::zuvaScout, A::zuvaRoverScout);
    EXPECT_EQ(ZuvaAppIdentities::fromRawValue("SnipGlueMax"), std::nullopt) << "raw values are case-sensitive";
    for (const A identity : all) {
        EXPECT_EQ(ZuvaAppIdentities::fromRawValue(rawValue(identity)), identity);
        EXPECT_EQ(ZuvaAppIdentities::resolve(rawValue(identity)), identity);
    }
}

TEST(ZuvaAppIdentityTests, CurrentIsThisProductFromItsBundleIdentifier) {
    EXPECT_EQ(ZuvaAppIdentities::current(), A::zuvaTable);
}

TEST(ZuvaAppIdentityTests, JSONIsTheRawValue) {
    EXPECT_EQ(nlohmann::json(A::zuvaTable).dump(), "\"zuvatable\"");
    EXPECT_EQ(nlohmann::json("zuvaseeker").get<A>(), A::zuvaSeeker);
    EXPECT_THROW((void)nlohmann::json("ZuvaSeeker").get<A>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace zuva
