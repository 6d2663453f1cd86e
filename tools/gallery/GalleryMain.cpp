// zuvatable-gallery: renders the UI components and studio views in named states to PNG files.
//
//   zuvatable-gallery --out DIR [--only NAME|PREFIX*]... [--language CODE] [--scale 1|2] [--list]
//   zuvatable-gallery --fit-check [--only NAME|PREFIX*]... [--language CODE]
//
// Writes DIR/<name>.png at the state's size times the scale, on the offscreen platform unless QT_QPA_PLATFORM
// names another, with the kit look. The language is chosen through the kit's language store in a private
// configuration folder, so the user's own settings are never read or changed. Exit status: 0 when every state
// rendered, 1 when one failed (each named on standard error), 2 for bad arguments.
//
// --fit-check renders nothing: it lays every chosen state out at its size and prints one line for each text that
// is cut or runs out of its box (see GalleryFitCheck.h), exiting 1 when there is any.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "GalleryRenderer.h"
#include "GalleryState.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/text/ZuvaLanguage.h"

namespace {

using namespace zuva;

struct Options {
    std::filesystem::path outFolder;
    std::vector<std::string> patterns;
    ZuvaLanguage language = ZuvaLanguage::en;
    int scale = 1;
    bool list = false;
    bool fitCheck = false;
};

constexpr const char* usage =
    "usage: zuvatable-gallery --out DIR [--only NAME|PREFIX*]... [--language CODE] [--scale 1|2] [--list]\n"
    "       zuvatable-gallery --fit-check [--only NAME|PREFIX*]... [--language CODE]\n";

std::optional<Options> parse(int argc, char** argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (argument == "--list") {
            options.list = true;
        } else if (argument == "--fit-check") {
            options.fitCheck = true;
        } else if (argument == "--out" || argument == "--only" || argument == "--language" || argument == "--scale") {
            const auto given = value();
            if (!given || given->empty()) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            if (argument == "--out") {
                options.outFolder = *given;
            } else if (argument == "--only") {
                options.patterns.push_back(*given);
            } else if (argument == "--language") {
                const auto language = ZuvaLanguages::fromRawValue(*given);
                if (!language) {
                    error = "unknown language " + *given;
                    return std::nullopt;
                }
                options.language = *language;
            } else if (*given == "1" || *given == "2") {
                options.scale = *given == "1" ? 1 : 2;
            } else {
                error = "--scale takes 1 or 2";
                return std::nullopt;
            }
        } else {
            error = "unknown argument " + argument;
            return std::nullopt;
        }
    }
    if (!options.list && !options.fitCheck && options.outFolder.empty()) {
        error = "--out is required";
        return std::nullopt;
    }
    return options;
}

bool matches(const std::string& name, const std::vector<std::string>& patterns) {
    if (patterns.empty()) return true;
    for (const auto& pattern : patterns) {
        if (!pattern.empty() && pattern.back() == '*') {
            if (name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0) return true;
        } else if (name == pattern) {
            return true;
        }
    }
    return false;
}

// Fixed surroundings for every picture: private settings, data and cache folders (no user file is read, and the
// language choice is stored there), and English as the system's language, whatever the machine says.
class PrivateEnvironment {
public:
    PrivateEnvironment() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zuvatable-gallery.XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const auto sub = folder_ / name;
            std::filesystem::create_directories(sub);
            setenv(name, sub.c_str(), 1);
        }
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
        setenv("LANG", "en_US.UTF-8", 1);
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
            // A large screen at 96 DPI, so that a long menu shows in one column as on a desktop.
            const auto screen = folder_ / "screen.json";
            std::ofstream(screen) << R"({"screens": [{"name": "gallery", "x": 0, "y": 0, "width": 2560, )"
                                     R"("height": 1600, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})";
            setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
        }
    }
    ~PrivateEnvironment() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    PrivateEnvironment(const PrivateEnvironment&) = delete;
    PrivateEnvironment& operator=(const PrivateEnvironment&) = delete;

private:
    std::filesystem::path folder_;
};

// The offscreen platform says for every shown window that it cannot pass size hints on; nothing to act on.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "zuvatable-gallery: %s\n%s", error.c_str(), usage);
        return 2;
    }

    PrivateEnvironment environment;
    qInstallMessageHandler(quietMessages);
    QApplication application(argc, argv);
    ZuvaKitLook::apply(application);
    ZuvaKitLook::setAnimationsEnabled(false);
    ZuvaQtMainQueue::install();
    gallery::chooseLanguage(options->language);

    std::vector<gallery::GalleryState> chosen;
    for (auto& state : gallery::allStates())
        if (matches(state.name, options->patterns)) chosen.push_back(std::move(state));
    if (chosen.empty()) {
        std::fprintf(stderr, "zuvatable-gallery: no state matches\n%s", usage);
        return 2;
    }
    if (options->list) {
        for (const auto& state : chosen)
            std::printf("%s %dx%d\n", state.name.c_str(), state.size.width(), state.size.height());
        return 0;
    }

    const gallery::GalleryContext context{options->language};
    if (options->fitCheck) {
        int faults = 0;
        int failures = 0;
        for (const auto& state : chosen) {
            std::vector<gallery::FitFault> found;
            if (const auto failure = gallery::fitCheckState(state, context, found)) {
                ++failures;
                std::fprintf(stderr, "zuvatable-gallery: %s: %s\n", state.name.c_str(), failure->c_str());
            }
            for (const auto& fault : found)
                std::printf("%s\n", qPrintable(gallery::describeFitFault(QString::fromStdString(state.name), fault)));
            faults += static_cast<int>(found.size());
        }
        std::printf("checked %zu states (%s): %d texts do not fit\n", chosen.size(),
                    std::string(rawValue(options->language)).c_str(), faults);
        return faults || failures ? 1 : 0;
    }

    std::error_code made;
    std::filesystem::create_directories(options->outFolder, made);
    QElapsedTimer timer;
    timer.start();
    int failures = 0;
    for (const auto& state : chosen) {
        const auto failure = gallery::renderState(state, context, options->scale, options->outFolder);
        if (failure) {
            ++failures;
            std::fprintf(stderr, "zuvatable-gallery: %s: %s\n", state.name.c_str(), failure->c_str());
        }
    }
    std::printf("rendered %zu states (%s, scale %d) in %.2f s, %d failed\n", chosen.size() - failures,
                std::string(rawValue(options->language)).c_str(), options->scale, timer.elapsed() / 1000.0, failures);
    return failures ? 1 : 0;
}
