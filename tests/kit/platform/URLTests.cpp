#include "kit/platform/ZuvaURL.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace zuva;

TEST(ZuvaURL, QueryEncodingKeepsReservedCharactersInValues) {
    ZuvaURL url = *ZuvaURL::parse("zuvatable://sql");
    url.setQueryItems({{"query", "SELECT a+b, x/y FROM sheet WHERE k='a&b=c'"}, {"flag", std::nullopt}});
    EXPECT_EQ(url.string(),
              "zuvatable://sql?query=SELECT%20a%2Bb%2C%20x%2Fy%20FROM%20sheet%20WHERE%20k%3D%27a%26b%3Dc%27&flag");
    const auto back = ZuvaURL::parse(url.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->queryValue("query"), "SELECT a+b, x/y FROM sheet WHERE k='a&b=c'");
    EXPECT_EQ(back->queryItems().size(), 2u);
    EXPECT_FALSE(back->queryItems()[1].value.has_value());
}

TEST(ZuvaURL, DecodingKeepsPlusLiteral) {
    const auto url = ZuvaURL::parse("zuvatable://open?path=/tmp/a+b%20c.csv&x=%zz");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host, "open");
    EXPECT_EQ(url->queryValue("path"), "/tmp/a+b c.csv");
    EXPECT_EQ(url->queryValue("x"), "%zz");
}

TEST(ZuvaURL, Components) {
    const auto url = ZuvaURL::parse("HTTPS://user:pw@[::1]:8080/a%20b/c?q=1#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->user, "user");
    EXPECT_EQ(url->password, "pw");
    EXPECT_EQ(url->host, "::1");
    EXPECT_EQ(url->port, 8080);
    EXPECT_EQ(url->path, "/a b/c");
    EXPECT_EQ(url->fragment, "frag");
    EXPECT_TRUE(url->isHTTP());
    for (const char* bad : {"no scheme", "1http://x", "http://x:99999/", "http://[::1/", "http://a b/"})
        EXPECT_FALSE(ZuvaURL::parse(bad)) << bad;
}

TEST(ZuvaURL, FileURLsAndPathStandardisation) {
    test::ScopedEnvironment home("HOME", "/home/tester");
    EXPECT_EQ(ZuvaURL::standardizedPath("~/data/./x/../file.csv"), "/home/tester/data/file.csv");
    EXPECT_EQ(ZuvaURL::standardizedPath("/a/b/"), "/a/b");
    EXPECT_EQ(ZuvaURL::standardizedPath("rel/x.csv"), std::filesystem::current_path() / "rel/x.csv");
    const ZuvaURL file = ZuvaURL::fileURL("/tmp/My Data/ä#1.csv");
    EXPECT_EQ(file.string(), "file:///tmp/My%20Data/%C3%A4%231.csv");
    EXPECT_EQ(ZuvaURL::parse(file.string())->path, "/tmp/My Data/ä#1.csv");
}
