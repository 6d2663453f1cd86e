/*
 * Checks text recognition, its retry order, feature prints and image alignment against images
 * drawn during the test. The recognition tests send rendered text through ZuvaVisionServices and
 * compare the lines that come back, with their boxes held to fractions of the image by
 * expectInsideImage. The retry test needs no engine: it passes a scripted attempt to the policy
 * and records the calls. The print and offset tests compare a rendered image with itself, with
 * altered or shifted copies and with an empty image.
 */
#include "RenderedText.h"
#include "kit/text/ZuvaLanguage.h"
#include "kit/vision/ZuvaRecognitionRetryPolicy.h"
#include "kit/vision/ZuvaVisionError.h"
#include "kit/vision/ZuvaVisionServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace zuva;

namespace {

// Boxes are in fractions of the image, not pixels, so both far edges may reach 1 but not pass it.
// The sizes and the confidence must be above zero, which rejects a line left at its defaults of
// zero.
void expectInsideImage(const ZuvaOCRLine& line) {
    const auto& box = line.boundingBox;
    EXPECT_GE(box.x, 0.0);
    EXPECT_GE(box.y, 0.0);
    EXPECT_GT(box.width, 0.0);
    EXPECT_GT(box.height, 0.0);
    EXPECT_LE(box.x + box.width, 1.0);
    EXPECT_LE(box.y + box.height, 1.0);
    EXPECT_GT(line.confidence, 0.0f);
    EXPECT_LE(line.confidence, 1.0f);
}

}  // namespace

TEST(ZuvaOCRResult, FullTextJoinsEveryLineWithLineFeeds) {
    const auto result = [](std::vector<std::string> texts) {
        ZuvaOCRResult r;
        for (auto& text : texts) r.lines.push_back(ZuvaOCRLine{std::move(text), {}, 1.0f});
        return r;
    };
    EXPECT_EQ(result({}).fullText(), "");
    EXPECT_EQ(result({"A", "B"}).fullText(), "A\nB");
    // An empty line still gets its separator, hence two line feeds in a row. No lines and one
    // empty line both give an empty text, so fullText alone can't tell them apart.
    EXPECT_EQ(result({"A", "", "C"}).fullText(), "A\n\nC");
    EXPECT_EQ(result({""}).fullText(), "");
    EXPECT_EQ(result({"A", "B"}), result({"A", "B"}));
    // Equality depends on the order of the lines, not just on which lines there are.
    EXPECT_NE(result({"A", "B"}), result({"B", "A"}));
}

TEST(ZuvaRecognitionRetryPolicy, TriesTheAskedLevelThenProcessorOnlyThenFast) {
    using Call = std::pair<ZuvaRecognitionLevel, bool>;
    const auto A = ZuvaRecognitionLevel::accurate, F = ZuvaRecognitionLevel::fast;
    struct Case {
        bool accurate;
        int failures;  // how many attempts fail before one succeeds
        std::vector<Call> calls;
    };
    // Calls are listed as (level, processor only). When fast is asked for, the second and third
    // attempts are the same call, and the policy still makes both. The last row lets all three
    // fail.
    for (const auto& c : std::vector<Case>{
             {true, 0, {{A, false}}},
             {true, 1, {{A, false}, {A, true}}},
             {true, 2, {{A, false}, {A, true}, {F, true}}},
             {false, 2, {{F, false}, {F, true}, {F, true}}},
             {true, 3, {{A, false}, {A, true}, {F, true}}},
         }) {
        std::vector<Call> calls;
        const auto attempt = [&](ZuvaRecognitionLevel level, bool processorOnly) {
            calls.emplace_back(level, processorOnly);
            // The call is recorded before it may throw, so failed attempts count too. With
            // failures = 2, calls 1 and 2 throw and the third returns "from attempt 3".
            if (int(calls.size()) <= c.failures) throw std::runtime_error("attempt " + std::to_string(calls.size()));
            return ZuvaOCRResult{{ZuvaOCRLine{"from attempt " + std::to_string(calls.size()), {}, 1.0f}}};
        };
        // Three failures use up the policy's attempts, so this case expects an exception where the
        // others expect a result.
        if (c.failures == 3) {
            try {
                ZuvaRecognitionRetryPolicy::run(c.accurate, attempt);
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "attempt 3");  // the last attempt's error, the earlier ones dropped
            }
        } else {
            EXPECT_EQ(ZuvaRecognitionRetryPolicy::run(c.accurate, attempt).fullText(),
                      "from attempt " + std::to_string(c.failures + 1));
        }
        // Compares the whole list, so an extra attempt after a success or after the third failure
        // also fails the test.
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(ZuvaVisionServices, LanguageIdentifiersBecomeInstalledEngineLanguages) {
    // The region is dropped and letter case ignored, the order asked for is kept, and repeats and
    // unknown languages fall out: "xx-YY" with "tr" leaves just "tur". An empty list falls back to
    // "eng", and engine codes pass through as they are.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"en-US"}, "eng"},          {{"tr-TR", "en-US"}, "tur+eng"}, {{"TR"}, "tur"},
        {{"en", "en-GB"}, "eng"},    {{"xx-YY", "tr"}, "tur"},        {{}, "eng"},
        {{"tur", "eng"}, "tur+eng"},
    };
    for (const auto& [identifiers, expected] : cases)
        EXPECT_EQ(ZuvaVisionServices::engineLanguages(identifiers), expected);
}

TEST(ZuvaVisionServices, RecognisesAnEnglishLineAtBothLevels) {
    const auto image = test::renderText("Quick brown foxes jump over 42 lazy dogs");
    for (const bool accurate : {true, false}) {
        SCOPED_TRACE(accurate);
        const auto result = ZuvaVisionServices::recognizeText(image, {"en-US"}, accurate);
        // ASSERT rather than EXPECT, since the checks below index lines[0] and must not run on an
        // empty list. On failure the text that was read is printed.
        ASSERT_EQ(result.lines.size(), 1u) << result.fullText();
        EXPECT_EQ(result.lines[0].text, "Quick brown foxes jump over 42 lazy dogs");
        expectInsideImage(result.lines[0]);
    }
}

TEST(ZuvaVisionServices, RecognisesTwoTurkishLinesTopFirstWithLowerLeftBoxes) {
    const auto image = test::renderText("Çığ düşünce güzel\nşekerli ölçüm İzmir");
    const auto result = ZuvaVisionServices::recognizeText(image, {"tr-TR"}, true);
    // Must stop here on any other count, as both lines are indexed below. A box's y is its lower
    // edge, so the order check asks that the upper line's lower edge lies above the middle of the
    // lower line.
    ASSERT_EQ(result.lines.size(), 2u) << result.fullText();
    EXPECT_EQ(result.fullText(), "Çığ düşünce güzel\nşekerli ölçüm İzmir");
    for (const auto& line : result.lines) expectInsideImage(line);
    // y grows upwards: the first (upper) line starts above the second.
    EXPECT_GT(result.lines[0].boundingBox.y, result.lines[1].boundingBox.y + result.lines[1].boundingBox.height / 2);
    // Both lines are drawn from the same left edge; the tolerance is 5 % of the image width, for
    // letters that begin at slightly different places.
    EXPECT_NEAR(result.lines[0].boundingBox.x, result.lines[1].boundingBox.x, 0.05);
}

TEST(ZuvaVisionServices, RecognitionsRunOnSeveralThreadsAtOnce) {
    const auto english = test::renderText("Parallel reading works");
    const auto turkish = test::renderText("Paralel okuma çalışıyor");
    // Sized before the threads start, so each thread writes an element of its own and the vector
    // never reallocates. Odd indexes read the Turkish image and even ones the English, which mixes
    // the two languages at the same time.
    std::vector<std::string> texts(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < texts.size(); ++i)
        threads.emplace_back([&, i] {
            texts[i] = i % 2 ? ZuvaVisionServices::recognizeText(turkish, {"tr-TR"}, true).fullText()
                             : ZuvaVisionServices::recognizeText(english, {"en-US"}, true).fullText();
        });
    // The texts may be read only after every thread has ended.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(texts, (std::vector<std::string>{"Parallel reading works", "Paralel okuma çalışıyor",
                                               "Parallel reading works", "Paralel okuma çalışıyor"}));
}

TEST(ZuvaVisionServices, AnImageWithoutTextGivesNoLines) {
    // One image has pixels but no text, the other has no size at all; both must give an empty
    // result, not an error.
    for (const auto& image : {ZuvaImage(320, 120), ZuvaImage()}) {
        const auto result = ZuvaVisionServices::recognizeText(image, {"en-US"}, true);
        EXPECT_TRUE(result.lines.empty());
        EXPECT_EQ(result.fullText(), "");
    }
}

TEST(ZuvaVisionServices, FeaturePrintIsNearerToAChangedCopyThanToAnotherImage) {
    const auto base = test::renderText("Feature print sample");
    auto changed = base;
    // Darkens the colours by a tenth, adds a repeating 0 to 12 and leaves every fourth byte, the
    // alpha, alone. White becomes 255 * 9 / 10 = 229 plus at most 12, so 241 at most and no wrap
    // past 255.
    for (std::size_t i = 0; i < changed.pixels.size(); ++i)
        if (i % 4 != 3) changed.pixels[i] = static_cast<std::uint8_t>(changed.pixels[i] * 9 / 10 + (i * 7919 % 13));
    const auto other = test::renderText("Wholly other words, 1 2 3\nand a second line");

    const auto basePrint = ZuvaVisionServices::featurePrint(base);
    EXPECT_EQ(basePrint.distance(basePrint), 0.0f);
    // The same image must give an equal print each time; no tolerance is allowed.
    EXPECT_EQ(ZuvaVisionServices::featurePrint(base), basePrint);
    const float nearDistance = basePrint.distance(ZuvaVisionServices::featurePrint(changed));
    const float farDistance = basePrint.distance(ZuvaVisionServices::featurePrint(other));
    EXPECT_LT(nearDistance, farDistance);
}

TEST(ZuvaVisionServices, FeaturePrintOfAnEmptyImageThrowsCodeOne) {
    test::ScopedHome home;
    // The description checked below is the English one, so the language is fixed before the call.
    ZuvaLanguages::setCurrent(ZuvaLanguage::en);
    try {
        ZuvaVisionServices::featurePrint(ZuvaImage());
        ADD_FAILURE() << "no error";
    } catch (const ZuvaVisionError& error) {
        EXPECT_EQ(error.code(), ZuvaVisionErrorCode::featurePrintUnavailable);
        EXPECT_EQ(error.numericCode(), 1);
        EXPECT_EQ(ZuvaVisionError::domain, "ZuvaVisionServices");
        EXPECT_EQ(error.localizedDescription(), "Could not compute image feature print.");
    }
}

TEST(ZuvaVisionServices, TranslationalOffsetFindsTheShift) {
    const auto base = test::renderText("Offset 123\nalignment");
    EXPECT_EQ(ZuvaVisionServices::translationalOffset(base, base), (ZuvaImageOffset{0, 0}));
    struct Case {
        int right, down;  // how the copy's content moved
        ZuvaImageOffset expected;
    };
    // The expected offset moves the copy back onto the base, with y growing upwards: content moved
    // 7 right and 5 down needs 7 left and 5 up, so {-7, 5}. The cases cover both signs and a move
    // along one axis only.
    for (const auto& c :
         std::vector<Case>{{7, 5, {-7, 5}}, {-12, 0, {12, 0}}, {0, -9, {0, -9}}, {23, -17, {-23, -17}}}) {
        SCOPED_TRACE(std::to_string(c.right) + "," + std::to_string(c.down));
        EXPECT_EQ(ZuvaVisionServices::translationalOffset(base, test::shifted(base, c.right, c.down)), c.expected);
    }
    // An empty image has nothing to align and gives a zero offset, not an error.
    EXPECT_EQ(ZuvaVisionServices::translationalOffset(base, ZuvaImage()), (ZuvaImageOffset{0, 0}));
}
