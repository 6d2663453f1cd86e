/*
 * Checks that the end of the first sentence decides how two sentences are joined: after the
 * full-width stops 。！？ the second follows directly, while after a Latin or Arabic stop, or none at
 * all, one space goes between.
 */
#include "kit/text/ZuvaJoinedSentences.h"

#include <gtest/gtest.h>

namespace zuva {
namespace {

TEST(JoinedSentencesTests, FollowTheFirstSentencesStop) {
    const struct {
        const char *name, *first, *second, *joined;
    } cases[] = {
        {"a Latin stop", "Undid last edit.", "Rules were cleared.", "Undid last edit. Rules were cleared."},
        {"a Latin exclamation mark", "Done!", "Next.", "Done! Next."},
        {"an Arabic question mark", "هل انتهى؟", "نعم.", "هل انتهى؟ نعم."},
        {"a sentence without a stop (Thai)", "เลิกทำแล้ว", "ล้างตัวกรองแล้ว", "เลิกทำแล้ว ล้างตัวกรองแล้ว"},
        {"the ideographic full stop", "已撤销。", "已清除。", "已撤销。已清除。"},
        {"a full-width exclamation mark", "完了！", "次へ。", "完了！次へ。"},
        {"a full-width question mark", "よろしいですか？", "はい。", "よろしいですか？はい。"},
    };
    // The case name tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(zuvaJoinedSentences(c.first, c.second), c.joined) << c.name;
}

}  // namespace
}  // namespace zuva
