/*
 * Checks the catalog of suite apps: the enum's order and size, the strings derived from a raw
 * value, and the way back from text or JSON to an app. The raw value is the root of it:
 * lower-cased it gives the key, which in turn appears in the bundle identifier and the program
 * names. Plain lookup answers an unknown name with an empty optional, whereas the JSON path
 * throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/ZuvaSuiteJSON.h"

namespace zuva {
namespace {

TEST(SuiteApp, CatalogValuesDeriveFromTheRawValue) {
    const auto apps = allCases<ZuvaSuiteApp>();
    // An assertion, because the indexing below needs the size to be right.
    ASSERT_EQ(apps.size(), 50u);
    EXPECT_EQ(apps.front(), ZuvaSuiteApp::zuvaReap);
    EXPECT_EQ(apps[39], ZuvaSuiteApp::zuvaTable);
    EXPECT_EQ(apps.back(), ZuvaSuiteApp::zuvaPlenum);

    const ZuvaSuiteApp table = ZuvaSuiteApp::zuvaTable;
    EXPECT_EQ(rawValue(table), "ZuvaTable");
    EXPECT_EQ(appKey(table), "zuvatable");
    EXPECT_EQ(bundleIdentifier(table), "com.velquorix.zuvatable");
    EXPECT_EQ(symbolName(table), "tablecells.fill");
    EXPECT_EQ(cliBinaryNames(table), (std::vector<std::string>{"zuvatable-cli", "zuvatable"}));
    EXPECT_EQ(bundleIdentifier(ZuvaSuiteApp::zuvaMnemo), "com.velquorix.zuvamnemo");
    EXPECT_EQ(symbolName(ZuvaSuiteApp::zuvaPlenum), "bubble.left.and.bubble.right.fill");
}

TEST(SuiteApp, TwoAppsOrderTheirProgramNamesDifferently) {
    // The order is a ranking: a search within one folder takes the first name that it finds there.
    EXPECT_EQ(cliBinaryNames(ZuvaSuiteApp::zuvaGatherer),
              (std::vector<std::string>{"zuvagt", "zuvagatherer-cli", "zuvagatherer"}));
    EXPECT_EQ(cliBinaryNames(ZuvaSuiteApp::zuvaTerrarium),
              (std::vector<std::string>{"zuvaterrarium", "zuvaterrarium-cli"}));
    EXPECT_EQ(cliBinaryNames(ZuvaSuiteApp::zuvaReap), (std::vector<std::string>{"zuvareap-cli", "zuvareap"}));
}

TEST(SuiteApp, RawValuesMatchExactly) {
    EXPECT_EQ(enumFromRaw<ZuvaSuiteApp>(std::string("ZuvaMnemo")), ZuvaSuiteApp::zuvaMnemo);
    for (const char* refused : {"zuvamnemo", "ZUVAMNEMO", "Mnemo", "ZuvaMnemo ", ""})
        EXPECT_FALSE(enumFromRaw<ZuvaSuiteApp>(std::string(refused))) << refused;
    for (ZuvaSuiteApp app : allCases<ZuvaSuiteApp>()) EXPECT_EQ(enumFromRaw<ZuvaSuiteApp>(rawValue(app)), app);
}

TEST(SuiteApp, JSONIsTheRawValueAndAnUnknownNameFails) {
    EXPECT_EQ(ZuvaSuiteJSON::enumeration(ZuvaSuiteApp::zuvaChore), "ZuvaChore");
    EXPECT_EQ(ZuvaSuiteJSON::enumeration<ZuvaSuiteApp>(nlohmann::json("ZuvaChore")), ZuvaSuiteApp::zuvaChore);
    // A wrong JSON type, such as 7 or null, raises the same error as an unknown name.
    for (const auto& refused :
         {nlohmann::json("zuvachore"), nlohmann::json("ZuvaUnknown"), nlohmann::json(7), nlohmann::json(nullptr)})
        EXPECT_THROW(ZuvaSuiteJSON::enumeration<ZuvaSuiteApp>(refused), ZuvaDecodingError) << refused;
}

}  // namespace
}  // namespace zuva
