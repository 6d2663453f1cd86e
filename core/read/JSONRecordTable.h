#pragma once
// The records of a JSON or JSON Lines read, collected as cell texts in one buffer (no string per cell), with
// the columns in order of first appearance: the keys a record brings first stand in ascending order, given
// their columns when the record is committed. Both readers (the document and the lines) fill it as they walk
// their input; a record can be dropped again until it is committed.
//
// As long as no record after the first brings keys of its own, each committed record is laid out straight
// into its row, and only the record being read is held as cells; the first later record with a new key turns
// the collection sparse, and the rows laid out so far are widened at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/read/SheetCellBudget.h"
#include "core/read/SheetReadResult.h"
#include "core/read/SparseSheetCells.h"
#include "core/read/TabularFileReader.h"

namespace zuva {

class JSONRecordTable {
public:
    // Tables filled side by side take `onDemand` slabs for their rows (see SheetRowsBuilder::Slabs).
    explicit JSONRecordTable(SheetRowsBuilder::Slabs slabs = SheetRowsBuilder::Slabs::preparedAhead) : slabs_(slabs) {}

    // A table for a part of a read whose rows are handed over: every record is laid out under `columns` (the
    // columns of the records before the part) alone, the cells of the columns not `kept` left empty. A key
    // outside them is not laid out; finish() gives it among the headers after `columns`.
    JSONRecordTable(const std::vector<std::string>& columns, const std::vector<char>& kept)
        : slabs_(SheetRowsBuilder::Slabs::onDemand), columns_(columns), fixedWidth_(columns.size()), kept_(kept) {
        for (std::uint32_t column = 0; column < columns_.size(); ++column)
            columnIndex_.emplace(columns_[column], column);
        kept_.resize(fixedWidth_, 1);
    }

    // Room for the cells of `inputBytes` of JSON: their text is never longer than the input, and a member
    // takes at least six bytes ("k":1,). Memory that is not used is never touched.
    void reserveFor(std::size_t inputBytes) { cells_.reserve(inputBytes, inputBytes / 6); }

    void beginRecord() {
        recordCellStart_ = cells_.cellCount();
        recordTextStart_ = cells_.text().size();
        newKeys_.clear();
        pendingIndex_.clear();
        memberIndex_ = 0;
    }

    // Resolves the column of the next member; new keys get their column when the record is committed.
    void key(std::string_view name) {
        std::uint32_t column;
        const std::size_t index = memberIndex_++;
        if (index < lastColumns_.size() && columns_[lastColumns_[index]] == name) {
            column = lastColumns_[index];
        } else {
            std::string owned(name);
            if (owned.find('\0') != std::string::npos) owned = TabularFileReader::withoutNUL(std::move(owned));
            if (auto found = columnIndex_.find(owned); found != columnIndex_.end()) {
                column = found->second;
            } else {
                // Looked up by hash, so that a record of many new keys costs one look per key.
                const auto [pending, added] =
                    pendingIndex_.try_emplace(owned, static_cast<std::uint32_t>(newKeys_.size()));
                if (added) newKeys_.push_back(std::move(owned));
                column = pendingBase - pending->second;
            }
        }
        currentColumn_ = column;
        if (index < kPredictedMembers) {
            if (index >= recordColumns_.size()) recordColumns_.resize(index + 1);
            recordColumns_[index] = column;
        }
    }

    // Whether the current member's value is laid out: always in a table of its own, in a part's only under a
    // column asked for. Its text is appended to text() between beginValue() and endValue().
    bool laysOutValue() const { return fixedWidth_ == 0 || (currentColumn_ < fixedWidth_ && kept_[currentColumn_]); }
    SparseSheetCells::Text& text() { return cells_.text(); }
    void beginValue() { valueStart_ = cells_.text().size(); }
    void endValue() { cells_.appendCell(currentColumn_, valueStart_); }

    // Gives the record's new keys their columns, in ascending order, and keeps the record.
    void commitRecord() {
        if (!newKeys_.empty()) {
            std::vector<std::uint32_t> order(newKeys_.size());
            for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
            std::sort(order.begin(), order.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return newKeys_[a] < newKeys_[b]; });
            std::vector<std::uint32_t> assigned(newKeys_.size());
            for (const std::uint32_t pending : order) {
                assigned[pending] = static_cast<std::uint32_t>(columns_.size());
                columnIndex_.emplace(newKeys_[pending], assigned[pending]);
                columns_.push_back(std::move(newKeys_[pending]));
            }
            for (std::size_t i = recordCellStart_; i < cells_.cellCount(); ++i) {
                std::uint32_t& column = cells_.cell(i).column;
                if (column > pendingBase - assigned.size()) column = assigned[pendingBase - column];
            }
            for (std::size_t i = 0; i < std::min(memberIndex_, recordColumns_.size()); ++i)
                if (recordColumns_[i] > pendingBase - assigned.size())
                    recordColumns_[i] = assigned[pendingBase - recordColumns_[i]];
            newKeys_.clear();
            pendingIndex_.clear();
        }
        lastColumns_.assign(recordColumns_.begin(), recordColumns_.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                                 memberIndex_, recordColumns_.size())));
        if (!sparse_ && layOutRecord()) return;
        cells_.endRow(recordCellStart_);
    }

    // Drops a record that was begun but not committed.
    void dropRecord() {
        cells_.truncate(recordCellStart_, recordTextStart_);
        newKeys_.clear();
        pendingIndex_.clear();
    }

    void clear() {
        if (fixedWidth_) {
            columns_.resize(fixedWidth_);
            *this = JSONRecordTable(columns_, kept_);
        } else {
            *this = JSONRecordTable(slabs_);
        }
    }

    // The records committed so far.
    std::size_t recordCount() const {
        return (sparse_ ? laidOut_.rowCount() : (dense_ ? dense_->rowCount() : 0)) + cells_.rowCount();
    }

    // No headers when there are no records or no keys; with `keepRecordsWithoutKeys` (a part of a read, whose
    // keys may come in later parts) records without keys stay as rows of no cells.
    SheetReadResult finish(bool keepRecordsWithoutKeys = false) {
        SheetReadResult result;
        const std::size_t laidOut = sparse_ ? laidOut_.rowCount() : (dense_ ? dense_->rowCount() : 0);
        if (laidOut + cells_.rowCount() == 0 || (columns_.empty() && !keepRecordsWithoutKeys)) return result;
        if (!sparse_) {
            result.rows = dense_->finish();
        } else if (laidOut == 0) {
            result.rows = cells_.rows(0, columns_.size());
        } else {
            SheetCellBudget::check(laidOut + cells_.rowCount(), columns_.size());
            SheetRowsBuilder builder(columns_.size(), slabs_);
            laidOut_.forEachRow([&](std::size_t, const SheetRowView& row) {
                for (std::size_t column = 0; column < row.size(); ++column) builder.appendCell(row[column]);
                builder.endRow();
                return true;
            });
            laidOut_ = SheetRows();
            cells_.appendRows(builder, 0, columns_.size());
            result.rows = builder.finish();
        }
        result.headers = std::move(columns_);
        return result;
    }

private:
    // Lays the committed record out as a row while the columns are those of the first record; false once
    // they are not (or the rows would pass the cell budget, which the sparse path reports), and from then on
    // the records stay cells.
    bool layOutRecord() {
        const std::size_t width = fixedWidth_ ? fixedWidth_ : columns_.size();
        if (!dense_) dense_.emplace(width, slabs_);
        // Rows handed over are not kept, so no budget applies to them.
        if (!fixedWidth_) {
            if (width != dense_->columnCount()) return turnSparse();
            if (width > 0 && dense_->rowCount() + 1 > SheetCellBudget::maximumCells() / width) return turnSparse();
        }
        row_.assign(width, {});
        cells_.forEachCellFrom(recordCellStart_, [&](std::uint32_t column, std::string_view text) {
            if (column < width) row_[column] = text;
        });
        dense_->appendRow(row_);
        cells_.truncate(recordCellStart_, recordTextStart_);
        return true;
    }
    bool turnSparse() {
        laidOut_ = dense_->finish();
        dense_.reset();
        sparse_ = true;
        return false;
    }

    // Columns of keys first seen in the current record count down from here until the record is committed.
    static constexpr std::uint32_t pendingBase = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t kPredictedMembers = 4096;

    SheetRowsBuilder::Slabs slabs_;
    std::vector<std::string> columns_;
    std::size_t fixedWidth_ = 0;  // the columns a part's rows are laid out under; 0 for a table of its own
    std::vector<char> kept_;
    std::unordered_map<std::string, std::uint32_t> columnIndex_;
    SparseSheetCells cells_;
    std::optional<SheetRowsBuilder> dense_;
    std::vector<std::string_view> row_;
    SheetRows laidOut_;  // the rows laid out before the collection turned sparse
    bool sparse_ = false;
    // Records usually repeat the previous record's keys in the same order: compare before hashing.
    std::vector<std::uint32_t> lastColumns_, recordColumns_;
    std::vector<std::string> newKeys_;
    std::unordered_map<std::string, std::uint32_t> pendingIndex_;  // position in newKeys_
    std::size_t recordCellStart_ = 0, recordTextStart_ = 0, memberIndex_ = 0, valueStart_ = 0;
    std::uint32_t currentColumn_ = 0;
};

}  // namespace zuva
