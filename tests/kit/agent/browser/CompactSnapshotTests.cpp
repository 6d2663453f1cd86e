#include <gtest/gtest.h>

#include <string>

#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"

namespace zuva {
namespace {

using ZuvaWebPageAgentBridge::formatCompactSnapshot;

TEST(CompactSnapshot, FullForm) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"ok":true,"isDiff":false,"title":"Inbox","url":"https://mail.test/","nodeCount":2,
            "elements":["@e1 [button] \"Compose\"","@e2 [input:search] \"Search\""],"text":"Inbox\n3 unread"})",
         "PAGE: Inbox | https://mail.test/\nREFS (2):\n@e1 [button] \"Compose\"\n@e2 [input:search] \"Search\"\n"
         "CONTENT:\nInbox\n3 unread"},
        {R"({"title":"","url":"https://a.test/","elements":["@e1 [a] \"Home\""]})",
         "PAGE: (untitled) | https://a.test/\nREFS (1):\n@e1 [a] \"Home\""},
        {R"({"title":"Blank","url":"about:blank","elements":[],"text":""})", "PAGE: Blank | about:blank"},
        {R"({"title":"Only text","url":"u","text":"Hello"})", "PAGE: Only text | u\nCONTENT:\nHello"},
        // Mistyped members count as absent.
        {R"({"title":5,"url":["x"],"elements":"@e1","text":7})", "PAGE: (untitled) | "},
        {R"({"title":"T","url":"u","elements":["@e1 [a] \"A\"",3]})", "PAGE: T | u"},
        // isDiff must be the boolean true.
        {R"({"isDiff":"true","unchanged":true,"title":"T","url":"u"})", "PAGE: T | u"},
        {"{}", "PAGE: (untitled) | "},
    };
    for (const auto& [json, text] : cases) EXPECT_EQ(formatCompactSnapshot(json), text) << json;
}

TEST(CompactSnapshot, DifferenceForm) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"ok":true,"isDiff":true,"unchanged":true,"title":"Chat","url":"https://chat.test/c/1","nodeCount":4,
            "addedElements":[],"removedCount":0,"addedText":""})",
         "PAGE (DIFF \u00b7 UNCHANGED): Chat | https://chat.test/c/1\nNo changes since previous snapshot."},
        {R"({"isDiff":true,"unchanged":true,"title":"","url":"u"})",
         "PAGE (DIFF \u00b7 UNCHANGED): (untitled) | u\nNo changes since previous snapshot."},
        {R"({"ok":true,"isDiff":true,"unchanged":false,"title":"Chat","url":"u","nodeCount":12,
            "addedElements":["@e11 [button] \"Reply\"","@e12 [textbox]"],"removedCount":3,"addedText":"New message\nSee you"})",
         "PAGE (DIFF): Chat | u [total refs: 12, +2/-3]\nNEW REFS (2):\n@e11 [button] \"Reply\"\n@e12 [textbox]\n"
         "NEW CONTENT:\nNew message\nSee you"},
        {R"({"isDiff":true,"unchanged":false,"title":"Chat","url":"u","nodeCount":9,"addedElements":[],
            "removedCount":1,"addedText":""})",
         "PAGE (DIFF): Chat | u [total refs: 9, +0/-1]"},
        // Without nodeCount the total is the number of added elements; a mistyped removedCount is 0.
        {R"({"isDiff":true,"title":"Chat","url":"u","addedElements":["@e1 [a] \"A\""],"removedCount":"2"})",
         "PAGE (DIFF): Chat | u [total refs: 1, +1/-0]\nNEW REFS (1):\n@e1 [a] \"A\""},
        {R"({"isDiff":true,"title":"Chat","url":"u","nodeCount":2.5,"addedText":"Only text"})",
         "PAGE (DIFF): Chat | u [total refs: 0, +0/-0]\nNEW CONTENT:\nOnly text"},
    };
    for (const auto& [json, text] : cases) EXPECT_EQ(formatCompactSnapshot(json), text) << json;
}

TEST(CompactSnapshot, AnythingButAnObjectComesBackAsItIs) {
    const std::string cases[] = {
        "",
        "not json",
        "[1,2,3]",
        "\"a string\"",
        "42",
        "{\"title\":",
        "{\"title\":\"T\"} trailing",
        "{\"title\":\"bad \xff\"}",
    };
    for (const std::string& text : cases) EXPECT_EQ(formatCompactSnapshot(text), text);
}

}  // namespace
}  // namespace zuva
