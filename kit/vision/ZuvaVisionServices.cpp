/*
 * Recognises text with Tesseract, makes a brightness print of an image and finds the translation
 * between two images. Recognition goes from recognizeText() through the retry policy to
 * recognizeOnce(), which starts a new engine for each attempt and lets readLines() convert its
 * lines. The print and the translation both work on GreyImage copies from grey(), in which an
 * image without pixel data has no values. Nothing is kept between calls but the language name
 * table and the set of installed engine languages.
 */
#include "kit/vision/ZuvaVisionServices.h"

#include "kit/platform/ZuvaUnicode.h"
#include "kit/vision/ZuvaRecognitionRetryPolicy.h"
#include "kit/vision/ZuvaVisionError.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string_view>

namespace zuva {
namespace {

// ---- Text recognition ----

// Primary language subtags and the engine's names for them.
const std::map<std::string, std::string, std::less<>>& engineLanguageNames() {
    static const std::map<std::string, std::string, std::less<>> names{
        {"ar", "ara"}, {"da", "dan"}, {"de", "deu"}, {"el", "ell"}, {"en", "eng"}, {"es", "spa"},     {"fi", "fin"},
        {"fr", "fra"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"}, {"nb", "nor"}, {"nl", "nld"},     {"pl", "pol"},
        {"pt", "por"}, {"ru", "rus"}, {"sv", "swe"}, {"tr", "tur"}, {"uk", "ukr"}, {"zh", "chi_sim"},
    };
    return names;
}

// Asked once per process, so language data installed later is not seen. If English cannot be
// loaded the probe fails and the set stays empty; engineLanguages() then answers "eng" for every
// request.
const std::set<std::string>& installedLanguages() {
    static const std::set<std::string> installed = [] {
        std::set<std::string> result;
        tesseract::TessBaseAPI probe;
        if (probe.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0) {
            std::vector<std::string> names;
            probe.GetAvailableLanguagesAsVector(&names);
            result.insert(names.begin(), names.end());
            probe.End();
        }
        return result;
    }();
    return installed;
}

struct TessDeleter {
    // The engine allocates this text with new[], which the default deleter of unique_ptr<char>
    // would not match.
    void operator()(char* text) const { delete[] text; }
};

void readLines(tesseract::TessBaseAPI& api, int width, int height, ZuvaOCRResult& result) {
    std::unique_ptr<tesseract::ResultIterator> iterator(api.GetIterator());
    if (!iterator) return;
    constexpr auto level = tesseract::RIL_TEXTLINE;
    do {
        // `continue` in a do loop goes to the Next() test, so a skipped line still moves the
        // iterator on.
        if (iterator->Empty(level)) continue;
        std::unique_ptr<char, TessDeleter> raw(iterator->GetUTF8Text(level));
        if (!raw) continue;
        std::string text = ZuvaUnicode::trimmed(raw.get());
        if (text.empty()) continue;  // a line without a candidate
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!iterator->BoundingBox(level, &left, &top, &right, &bottom)) continue;
        ZuvaOCRLine line;
        line.text = std::move(text);
        line.boundingBox.x = double(left) / width;
        // The engine measures down from the top edge, the box up from the bottom one: in an image
        // 100 high, top 10 and bottom 30 give y = 0.7 and height 0.2.
        line.boundingBox.y = double(height - bottom) / height;
        line.boundingBox.width = double(right - left) / width;
        line.boundingBox.height = double(bottom - top) / height;
        line.confidence = std::clamp(iterator->Confidence(level) / 100.0f, 0.0f, 1.0f);
        result.lines.push_back(std::move(line));
    } while (iterator->Next(level));
}

// ---- Grey images for the feature print and the registration ----

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<float> values;  // 0 (black) to 1 (white), rows from the top
    float at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

GreyImage grey(const ZuvaImage& image) {
    GreyImage result;
    const auto bytes = image.grayscale();
    // The sides stay 0 as well, so callers can test `values` alone.
    if (bytes.empty()) return result;
    result.width = image.width;
    result.height = image.height;
    result.values.reserve(bytes.size());
    for (const auto b : bytes) result.values.push_back(b / 255.0f);
    return result;
}

// Halves both sides, averaging 2×2 blocks.
GreyImage halved(const GreyImage& image) {
    GreyImage result;
    // An odd side loses its last row or column: 5 becomes 2 and covers 0 to 3. A side of 1 stays
    // 1, and the block is cut to what exists, so `count` is at least 1.
    result.width = std::max(1, image.width / 2);
    result.height = std::max(1, image.height / 2);
    result.values.resize(static_cast<std::size_t>(result.width) * result.height);
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x) {
            float sum = 0;
            int count = 0;
            for (int sy = 2 * y; sy < std::min(2 * y + 2, image.height); ++sy)
                for (int sx = 2 * x; sx < std::min(2 * x + 2, image.width); ++sx) {
                    sum += image.at(sx, sy);
                    ++count;
                }
            result.values[static_cast<std::size_t>(y) * result.width + x] = sum / count;
        }
    return result;
}

// Mean squared difference of `a` at (x, y) and `b` at (x + sx, y + sy) over the overlap; infinite when the
// overlap is under a quarter of the smaller image.
double mismatch(const GreyImage& a, const GreyImage& b, int sx, int sy) {
    // The part of `a` that has a partner in `b`: with both 10 wide, sx = 3 gives x 0 to 6 and sx =
    // -3 gives x 3 to 9.
    const int x0 = std::max(0, -sx), x1 = std::min(a.width, b.width - sx);
    const int y0 = std::max(0, -sy), y1 = std::min(a.height, b.height - sy);
    if (x1 <= x0 || y1 <= y0) return std::numeric_limits<double>::infinity();
    const double overlap = double(x1 - x0) * (y1 - y0);
    const double smaller = std::min(double(a.width) * a.height, double(b.width) * b.height);
    // Without this, a sliver of a few matching pixels at the edge could beat the true shift. For
    // two 10×10 images, (5, 5) leaves 25 pixels and passes; (6, 5) leaves 20 and does not.
    if (overlap * 4 < smaller) return std::numeric_limits<double>::infinity();
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double d = a.at(x, y) - b.at(x + sx, y + sy);
            sum += d * d;
        }
    return sum / overlap;
}

// The shift (sx, sy) within the window around (cx, cy) that matches best; ties go to the smaller shift.
std::pair<int, int> bestShift(const GreyImage& a, const GreyImage& b, int cx, int cy, int rx, int ry) {
    // Infinite costs never replace it, since inf < inf is false and inf - inf is NaN, so a window
    // without a usable overlap gives back its centre.
    std::pair<int, int> best{cx, cy};
    double bestCost = std::numeric_limits<double>::infinity();
    long bestLength = std::numeric_limits<long>::max();
    for (int sy = cy - ry; sy <= cy + ry; ++sy)
        for (int sx = cx - rx; sx <= cx + rx; ++sx) {
            const double cost = mismatch(a, b, sx, sy);
            const long length = long(sx) * sx + long(sy) * sy;
            // The length is counted from (0, 0), not from the centre; on flat images, where the
            // finite costs are equal, the smallest usable shift in the window wins.
            if (cost < bestCost - 1e-12 || (std::abs(cost - bestCost) <= 1e-12 && length < bestLength)) {
                best = {sx, sy};
                bestCost = cost;
                bestLength = length;
            }
        }
    return best;
}

constexpr int printSide = 16;

}  // namespace

// Unknown or uninstalled languages are dropped and repeats are joined. With only English and
// German installed, {"en-US", "en-GB", "de", "xx"} gives "eng+deu", in the order asked.
std::string ZuvaVisionServices::engineLanguages(const std::vector<std::string>& languages) {
    const auto& installed = installedLanguages();
    std::vector<std::string> chosen;
    for (const auto& identifier : languages) {
        const auto lowered = ZuvaUnicode::lowercased(identifier);
        std::string name;
        if (installed.count(lowered)) {
            name = lowered;  // already the engine's own name
        } else {
            const auto primary = std::string_view(lowered).substr(0, lowered.find_first_of("-_"));
            const auto found = engineLanguageNames().find(primary);
            if (found != engineLanguageNames().end()) name = found->second;
        }
        if (!name.empty() && installed.count(name) && std::find(chosen.begin(), chosen.end(), name) == chosen.end())
            chosen.push_back(name);
    }
    if (chosen.empty()) return "eng";
    std::string joined;
    for (const auto& name : chosen) joined += (joined.empty() ? "" : "+") + name;
    return joined;
}

ZuvaOCRResult ZuvaVisionServices::recognizeOnce(const ZuvaImage& image, const std::vector<std::string>& languages,
                                                ZuvaRecognitionLevel level, bool /*processorOnly: always*/) {
    ZuvaOCRResult result;
    const auto bytes = image.grayscale();
    // An image without pixels has no lines; this is a result, not an error, and starts no engine
    // or retry.
    if (bytes.empty()) return result;
    const auto languageString = engineLanguages(languages);

    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, languageString.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
        throw ZuvaVisionError(ZuvaVisionErrorCode::engineUnavailable, languageString);
    api.SetPageSegMode(tesseract::PSM_AUTO);
    // The fast level skips the second pass over doubtful lines as inverted (light on dark) text.
    if (level == ZuvaRecognitionLevel::fast) api.SetVariable("tessedit_do_invert", "0");
    api.SetImage(bytes.data(), image.width, image.height, 1, image.width);
    // ZuvaImage carries no resolution, so a fixed one is given, after SetImage() because it
    // belongs to the image set there.
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0) throw ZuvaVisionError(ZuvaVisionErrorCode::recognitionFailed);
    readLines(api, image.width, image.height, result);
    api.End();
    return result;
}

ZuvaOCRResult ZuvaVisionServices::recognizeText(const ZuvaImage& in, const std::vector<std::string>& languages,
                                                bool accurate) {
    return ZuvaRecognitionRetryPolicy::run(accurate, [&](ZuvaRecognitionLevel level, bool processorOnly) {
        return recognizeOnce(in, languages, level, processorOnly);
    });
}

ZuvaFeaturePrintObservation ZuvaVisionServices::featurePrint(const ZuvaImage& for_) {
    const auto image = grey(for_);
    if (image.values.empty()) throw ZuvaVisionError(ZuvaVisionErrorCode::featurePrintUnavailable);
    // The image's brightness pattern on a 16×16 grid, without its mean, scaled to unit length: prints of
    // copies with other exposure or some noise stay close.
    ZuvaFeaturePrintObservation print;
    print.data.assign(printSide * printSide, 0.0f);
    std::vector<int> counts(print.data.size(), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Integer division spreads the pixels over the grid: in an image 100 wide, x = 50 goes
            // to column 50 * 16 / 100 = 8. A side under 16 leaves some cells empty, which `counts`
            // marks.
            const auto cell =
                std::size_t(y * printSide / image.height) * printSide + std::size_t(x * printSide / image.width);
            print.data[cell] += image.at(x, y);
            ++counts[cell];
        }
    double mean = 0;
    // Empty cells are left out of the mean, and below they get 0, the value of an average cell.
    int filled = 0;
    for (std::size_t i = 0; i < print.data.size(); ++i)
        if (counts[i]) {
            print.data[i] /= counts[i];
            mean += print.data[i];
            ++filled;
        }
    mean /= std::max(filled, 1);
    double norm = 0;
    for (std::size_t i = 0; i < print.data.size(); ++i) {
        print.data[i] = counts[i] ? static_cast<float>(print.data[i] - mean) : 0.0f;
        norm += double(print.data[i]) * print.data[i];
    }
    // A picture of even brightness has a norm near 0; its values are left undivided, as scaling
    // would only blow up rounding noise.
    norm = std::sqrt(norm);
    if (norm > 1e-9)
        for (auto& value : print.data) value = static_cast<float>(value / norm);
    return print;
}

ZuvaImageOffset ZuvaVisionServices::translationalOffset(const ZuvaImage& from, const ZuvaImage& to) {
    // Both lists are halved together, so a level index means the same scale in both.
    std::vector<GreyImage> fromLevels{grey(from)}, toLevels{grey(to)};
    if (fromLevels[0].values.empty() || toLevels[0].values.empty()) return {};
    // Coarse to fine: a full search on small copies, then a narrow one on each larger copy.
    while (std::max({fromLevels.back().width, fromLevels.back().height, toLevels.back().width,
                     toLevels.back().height}) > 48 &&
           std::min({fromLevels.back().width, fromLevels.back().height, toLevels.back().width,
                     toLevels.back().height}) > 8) {
        // Two 200×100 images go to 100×50, 50×25 and 25×12, where the longest side is within 48.
        fromLevels.push_back(halved(fromLevels.back()));
        toLevels.push_back(halved(toLevels.back()));
    }
    const auto& coarseFrom = fromLevels.back();
    auto shift = bestShift(coarseFrom, toLevels.back(), 0, 0, coarseFrom.width / 2, coarseFrom.height / 2);
    // Runs from the second smallest level to 0, and not at all with a single level. One pixel is
    // two on the next level, so a shift of 3 becomes 6, and 4 to 8 are tried to make up for
    // rounding.
    for (std::size_t level = fromLevels.size() - 1; level-- > 0;)
        shift = bestShift(fromLevels[level], toLevels[level], shift.first * 2, shift.second * 2, 2, 2);
    // Too little overlap at full size means no usable match, and the answer is no movement.
    if (!std::isfinite(mismatch(fromLevels[0], toLevels[0], shift.first, shift.second))) return {};
    // `to` shows the content of `from` moved by the shift (y down); moving it back aligns the two.
    return ZuvaImageOffset{-double(shift.first), double(shift.second)};
}

}  // namespace zuva
