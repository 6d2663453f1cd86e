#pragma once
// The desktop facilities of a benchmark's studio controller: saves where the benchmark says, answers nothing else.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/SheetStudioPlatform.h"

namespace zuva::bench {

class BenchPlatform final : public SheetStudioPlatform {
public:
    std::filesystem::path saveTo;
    std::optional<std::filesystem::path> chooseFileToOpen(const std::optional<std::filesystem::path>&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> chooseSaveLocation(const std::filesystem::path&) override { return saveTo; }
    std::vector<std::string> clipboardFormats() override { return {}; }
    std::optional<std::string> clipboardText() override { return std::nullopt; }
    void revealFile(const std::filesystem::path&) override {}
    bool openURL(const std::string&) override { return false; }
};

}  // namespace zuva::bench
