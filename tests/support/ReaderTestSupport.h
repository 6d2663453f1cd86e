#pragma once
// Small helpers for the file-reader tests: read a file and look at the result as plain strings.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/read/TabularFileReader.h"
#include "kit/platform/ZuvaEnum.h"

namespace zuva::test {

using Names = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

inline LoadedSheetPayload readSheet(const std::filesystem::path& path,
                                    std::optional<std::string> sheetNameOverride = std::nullopt) {
    return TabularFileReader().readFile(path, std::nullopt, std::nullopt, std::move(sheetNameOverride));
}

inline std::vector<std::string> columnNames(const LoadedSheetPayload& payload) {
    std::vector<std::string> names;
    for (const auto& column : payload.columns) names.push_back(column.name);
    return names;
}

// Raw values of the inferred types ("INT", "TEXT", ...).
inline std::vector<std::string> columnTypes(const LoadedSheetPayload& payload) {
    std::vector<std::string> types;
    for (const auto& column : payload.columns) types.emplace_back(rawValue(column.inferredType));
    return types;
}

inline Rows cells(const LoadedSheetPayload& payload) {
    return payload.rows.toVectors();
}

// The message of the exception `body` throws; empty when it throws nothing.
inline std::string thrownMessage(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

}  // namespace zuva::test
