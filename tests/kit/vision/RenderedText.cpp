/*
 * Draws text into images by running ImageMagick, and moves the content of such images. renderText
 * finds the convert program, has it write a binary PPM to standard output and passes those bytes
 * to parsePPM, which reads the header through nextToken and widens the RGB pixels to four bytes. A
 * missing program, a failed run or an unusable PPM ends in an exception.
 */
#include "RenderedText.h"

#include "kit/process/ZuvaProcessRunner.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace zuva::test {
namespace {

// Tries the PATH directories from left to right and returns the first match; with PATH unset it
// tries /usr/bin, then /bin. An empty PATH leaves nothing to try, so it throws.
std::filesystem::path findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
        if (std::filesystem::exists(candidate)) return candidate;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    throw std::runtime_error(name + " is not installed (scripts/bootstrap.sh installs it)");
}

// Skips one header token of a binary PPM file.
std::string_view nextToken(std::string_view& data) {
    for (;;) {
        while (!data.empty() &&
               (data.front() == ' ' || data.front() == '\n' || data.front() == '\r' || data.front() == '\t'))
            data.remove_prefix(1);
        if (!data.empty() && data.front() == '#') {
            // Without a line end, find gives npos and min drops all that is left. Otherwise the
            // line feed stays for the white-space loop to skip on the next pass.
            data.remove_prefix(std::min(data.size(), data.find('\n')));
            continue;
        }
        break;
    }
    std::size_t end = 0;
    while (end < data.size() && data[end] != ' ' && data[end] != '\n' && data[end] != '\r' && data[end] != '\t') ++end;
    const auto token = data.substr(0, end);
    data.remove_prefix(end);
    return token;
}

ZuvaImage parsePPM(std::string_view data) {
    if (nextToken(data) != "P6") throw std::runtime_error("not a binary PPM image");
    const int width = std::stoi(std::string(nextToken(data)));
    const int height = std::stoi(std::string(nextToken(data)));
    if (nextToken(data) != "255") throw std::runtime_error("unexpected PPM depth");
    data.remove_prefix(1);  // the one white-space byte before the pixels
    if (data.size() < std::size_t(width) * height * 3) throw std::runtime_error("short PPM image");
    ZuvaImage image(width, height);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        // The source steps by 3 and the target by 4: pixel 2 is read from bytes 6 to 8 and written
        // to bytes 8 to 10, with 255 in byte 11.
        for (int c = 0; c < 3; ++c) image.pixels[i * 4 + c] = static_cast<std::uint8_t>(data[i * 3 + c]);
        image.pixels[i * 4 + 3] = 255;
    }
    return image;
}

}  // namespace

ZuvaImage renderText(const std::string& text, int pointSize) {
    // Searched once per process; when the search throws, the next call searches again.
    static const std::filesystem::path convert = findProgram("convert");
    const auto result = ZuvaProcessRunner::run(convert,
                                               {"-background", "white", "-fill", "black", "-font",
                                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "-pointsize",
                                                std::to_string(pointSize), "label:" + text, "-bordercolor", "white",
                                                "-border", "24", "-depth", "8", "ppm:-"},
                                               std::nullopt, std::nullopt, true);
    if (result.exitCode != 0) throw std::runtime_error("convert failed: " + result.stderr);
    return parsePPM(result.stdout);
}

ZuvaImage shifted(const ZuvaImage& image, int dx, int dy) {
    ZuvaImage result(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Works back from target to source: with dx = 7, x = 10 is read from x = 3, while x =
            // 6 gives sx = -1 and keeps what the ZuvaImage constructor put there.
            const int sx = x - dx, sy = y - dy;
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
            std::copy_n(image.pixel(sx, sy), 4, result.pixel(x, y));
        }
    return result;
}

}  // namespace zuva::test
