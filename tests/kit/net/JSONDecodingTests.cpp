#include <gtest/gtest.h>

#include <string>

#include "kit/net/ZuvaJSONDecoding.h"
#include "kit/platform/ZuvaJSONNesting.h"

namespace zuva {
namespace {

ZuvaDecodingErrorCode parseFailure(const std::string& body) {
    try {
        ZuvaJSONDecoding::parse(body);
    } catch (const ZuvaDecodingError& error) {
        return error.code();
    }
    ADD_FAILURE() << body.substr(0, 40) << " was parsed";
    return ZuvaDecodingErrorCode::keyNotFound;
}

// A body nested deeper than the bound is refused like text that is not JSON, before it is parsed.
TEST(JSONDecoding, BodiesNestedTooDeeplyAreDataCorrupted) {
    const std::size_t limit = ZuvaJSONNesting::limit;
    const std::string atLimit = std::string(limit, '[') + std::string(limit, ']');
    EXPECT_TRUE(ZuvaJSONDecoding::parse(atLimit).is_array());
    EXPECT_EQ(parseFailure(std::string(limit + 1, '[') + std::string(limit + 1, ']')),
              ZuvaDecodingErrorCode::dataCorrupted);
    EXPECT_EQ(parseFailure("{\"a\": " + std::string(200000, '[') + std::string(200000, ']') + "}"),
              ZuvaDecodingErrorCode::dataCorrupted);
    EXPECT_EQ(parseFailure("{\"a\": "), ZuvaDecodingErrorCode::dataCorrupted);
}

}  // namespace
}  // namespace zuva
