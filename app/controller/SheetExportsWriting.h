#pragma once
// The exports being written, of any document (a file stands for the rows it read, so an export goes on when its
// document is replaced), and what waits for them to end: a quit waits, so that the file the user asked for is
// written. GUI thread only.
#include <QFuture>
#include <QPromise>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zuva {

class SheetExportsWriting {
public:
    // An export to `file` starts; its number ends it.
    std::uint64_t begin(std::filesystem::path file);
    // Export `number` ended; `written` when its file is there. Ending it again does nothing.
    void end(std::uint64_t number, bool written);
    bool empty() const { return files_.empty(); }
    // The names of the files being written, in the order their exports started.
    std::vector<std::string> fileNames() const;
    // Finishes once every export being written now has ended (at once when none is); cancelled when one of them
    // did not write its file.
    QFuture<void> whenWritten();

private:
    struct Waiter {
        std::shared_ptr<QPromise<void>> promise;
        std::set<std::uint64_t> exports;
        bool failed = false;
    };
    std::map<std::uint64_t, std::filesystem::path> files_;
    std::uint64_t next_ = 0;
    std::vector<Waiter> waiting_;
};

}  // namespace zuva
