#pragma once
// A path to hand to a program that expands wildcards in file names (unzip's archive argument, DuckDB's
// read_parquet): a name holding "*", "?" or "[" would select other files. Such a path is reached through a
// symbolic link with a plain name in a private temporary folder, removed again on destruction; any other
// path is used as it is (made absolute).
#include <filesystem>
#include <string>

namespace zuva {

class GlobSafePath {
public:
    // `plainName` is the link's file name, e.g. "workbook.xlsx".
    GlobSafePath(const std::filesystem::path& path, const std::string& plainName);
    ~GlobSafePath();
    GlobSafePath(const GlobSafePath&) = delete;
    GlobSafePath& operator=(const GlobSafePath&) = delete;

    const std::filesystem::path& path() const { return path_; }
    static bool hasWildcards(const std::string& path);

private:
    std::filesystem::path path_;
    std::filesystem::path folder_;  // empty unless a link was made
};

}  // namespace zuva
