#include "kit/platform/ZuvaURL.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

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

// The authority follows RFC 3986, and what is accepted is written back as the same address.
TEST(ZuvaURL, AuthoritiesAreReadByTheRFCAndRoundTrip) {
    struct Accepted {
        const char* text;
        const char* user;
        const char* password;
        const char* host;
        std::optional<int> port;
    };
    const Accepted accepted[] = {
        {"https://user:p%40ss@example.com:8443/a", "user", "p@ss", "example.com", 8443},
        {"http://127.0.0.1:9/", "", "", "127.0.0.1", 9},
        {"http://[2001:db8::1]:80/x", "", "", "2001:db8::1", 80},
        {"http://ex%41mple.com/", "", "", "exAmple.com", std::nullopt},
        {"http://host:/", "", "", "host", std::nullopt},
        {"http://a:b:c@host/", "a", "b:c", "host", std::nullopt},
        {"http://stra\xC3\x9F"
         "e.de/",
         "", "",
         "stra\xC3\x9F"
         "e.de",
         std::nullopt},
        {"file:///tmp/a.csv", "", "", "", std::nullopt},
    };
    for (const auto& c : accepted) {
        const auto url = ZuvaURL::parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->user, c.user) << c.text;
        EXPECT_EQ(url->password, c.password) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        const auto back = ZuvaURL::parse(url->string());
        ASSERT_TRUE(back) << url->string();
        EXPECT_EQ(std::tie(back->user, back->password, back->host, back->port),
                  std::tie(url->user, url->password, url->host, url->port))
            << url->string();
    }
    for (const char* refused : {
             "https://user:p%40ple.com:8443/a",  // ":" in a name: no port could follow it
             "https://p%40ple.com/",             // a decoded "@"
             "http://a%3Ab/",
             "http://a%2Fb/",
             "http://x%00y/",
             "http://a%zz/",
             "http://a%4/",
             "http://a^b/",
             "http://a\"b/",
             "http://a|b/",       // not allowed in a name
             "http://u@v@host/",  // "@" twice
             "http://u%zz@host/",
             "http://host:+80/",
             "http://host:0x50/",
             "http://host:99999999999999999999/",
             "http://[v1.x]/",
             "http://[fe80::1%25eth0]/",
             "http://[not-an-address]/",
             "http://[::1]x/",
         }) {
        EXPECT_FALSE(ZuvaURL::parse(refused)) << refused;
    }
}
