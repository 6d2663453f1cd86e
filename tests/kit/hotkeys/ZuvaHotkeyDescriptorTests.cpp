/*
 * Pins down the hotkey descriptor as a value: its modifier masks, its two-key JSON form, the
 * errors for malformed JSON, and equality with hashing. Encoding and decoding are checked both as
 * a round trip and against literal JSON, so a change to the stored format shows up here.
 */
#include "kit/hotkeys/ZuvaHotkeyDescriptor.h"
#include "kit/hotkeys/ZuvaHotkeyDescriptorError.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <unordered_set>

using namespace zuva;

TEST(ZuvaHotkeyDescriptor, MasksAndJSONShape) {
    // 768 is 0x300 and 2304 is 0x900, so the two masks share the bit 0x100.
    EXPECT_EQ(ZuvaHotkeyDescriptor::cmdShiftFlag, 768u);
    EXPECT_EQ(ZuvaHotkeyDescriptor::cmdOptionFlag, 2304u);
    const ZuvaHotkeyDescriptor descriptor{XK_k, ZuvaHotkeyDescriptor::cmdShiftFlag};
    const nlohmann::json json = descriptor;
    EXPECT_EQ(json.size(), 2u);
    EXPECT_TRUE(json.at("keyCode").is_number_unsigned());
    EXPECT_EQ(json.at("keyCode"), XK_k);
    EXPECT_TRUE(json.at("carbonModifiers").is_number_unsigned());
    EXPECT_EQ(json.at("carbonModifiers"), 768u);
    EXPECT_EQ(json.get<ZuvaHotkeyDescriptor>(), descriptor);
    // The largest 32-bit value must survive decoding, and the order of the keys must not matter.
    EXPECT_EQ(nlohmann::json::parse(R"({"carbonModifiers":2304,"keyCode":4294967295})").get<ZuvaHotkeyDescriptor>(),
              (ZuvaHotkeyDescriptor{4294967295u, 2304u}));
}

TEST(ZuvaHotkeyDescriptor, DecodingNeedsBothUnsignedKeys) {
    struct Case {
        const char* json;
        ZuvaHotkeyDescriptorErrorCode code;
    };
    // 4294967296 is one past the 32-bit range; a plain narrowing would turn it into 0, so it has
    // to be rejected. A missing key and a wrong type give different codes.
    for (const auto& c : std::vector<Case>{
             {R"({"keyCode":40})", ZuvaHotkeyDescriptorErrorCode::keyNotFound},
             {R"({"carbonModifiers":768})", ZuvaHotkeyDescriptorErrorCode::keyNotFound},
             {R"({"keyCode":-1,"carbonModifiers":768})", ZuvaHotkeyDescriptorErrorCode::typeMismatch},
             {R"({"keyCode":"40","carbonModifiers":768})", ZuvaHotkeyDescriptorErrorCode::typeMismatch},
             {R"({"keyCode":4294967296,"carbonModifiers":768})", ZuvaHotkeyDescriptorErrorCode::typeMismatch},
             {R"({"keyCode":1.5,"carbonModifiers":768})", ZuvaHotkeyDescriptorErrorCode::typeMismatch},
             {R"([40,768])", ZuvaHotkeyDescriptorErrorCode::typeMismatch},
         }) {
        SCOPED_TRACE(c.json);
        try {
            (void)nlohmann::json::parse(c.json).get<ZuvaHotkeyDescriptor>();
            ADD_FAILURE() << "decoded";
        } catch (const ZuvaHotkeyDescriptorError& error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_FALSE(error.localizedDescription().empty());
        }
    }
}

TEST(ZuvaHotkeyDescriptor, EqualityAndHashingUseBothFields) {
    // Four entries with one duplicate leave three. {1, 768} and {768, 1} hold the same numbers
    // swapped, so they stay apart only if each field is compared with its own counterpart.
    const std::unordered_set<ZuvaHotkeyDescriptor> set{{1, 768}, {1, 768}, {768, 1}, {1, 2304}};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_NE((ZuvaHotkeyDescriptor{1, 768}), (ZuvaHotkeyDescriptor{768, 1}));
    EXPECT_EQ(std::hash<ZuvaHotkeyDescriptor>{}({1, 768}), std::hash<ZuvaHotkeyDescriptor>{}({1, 768}));
}
