#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/process/ZuvaOpener.h"

using namespace zuva;

TEST(ZuvaOpener, HandsTheURLToTheInstalledHandlerAndRefusesOptionLikeText) {
    std::vector<std::string> opened;
    ZuvaOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(ZuvaOpener::open("https://example.invalid/a b;rm -rf ~"));
    EXPECT_FALSE(ZuvaOpener::open("--help"));
    ZuvaOpener::setHandler({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/a b;rm -rf ~"}));
}
