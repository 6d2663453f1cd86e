#pragma once
// Where a text format's bytes go: kept whole in a string (the render functions), or handed on in pieces of about a
// mebibyte as rows end (a file export), so a large export never holds its whole text. Used only by the export
// engine's files and its benchmark.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace zuva {

class SheetExportOutput {
public:
    using Sink = std::function<void(std::string_view piece)>;
    static constexpr std::size_t pieceBytes = std::size_t{1} << 20;

    // Keeps the whole text.
    SheetExportOutput() = default;
    // Hands the text on in pieces that end where a row ends.
    explicit SheetExportOutput(Sink sink) : sink_(std::move(sink)) { text_.reserve(pieceBytes + pieceBytes / 4); }

    std::string& text() { return text_; }
    // The size of the whole text, to reserve once when it is kept.
    void expect(std::size_t bytes) {
        if (!sink_) text_.reserve(bytes);
    }
    // After each row: hands the text on once a piece is full.
    void rowEnded() {
        if (sink_ && text_.size() >= pieceBytes) handOn();
    }
    // Whole rows written apart: kept, or handed on after the text before them.
    void append(std::string_view rows) {
        if (!sink_) {
            text_ += rows;
            return;
        }
        if (!text_.empty()) handOn();
        if (!rows.empty()) sink_(rows);
    }
    // Hands on what is left.
    void finish() {
        if (sink_ && !text_.empty()) handOn();
    }

private:
    void handOn() {
        sink_(text_);
        text_.clear();
    }

    Sink sink_;
    std::string text_;
};

}  // namespace zuva
