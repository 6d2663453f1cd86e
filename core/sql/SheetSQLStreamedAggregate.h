#pragma once
// A grouped count, sum, average, total, minimum or maximum over the sheet answered from its rows handed over part
// by part, without keeping them: what a query of the form
//   SELECT <key columns and count(*), count(c), sum(c), total(c), avg(c), min(c), max(c), each maybe in
//           round(…[, digits]), each maybe with an alias> FROM sheet
//   [WHERE <column> <comparison> <number or string> [AND …]] [GROUP BY <columns>]
//   [ORDER BY <output columns, by alias or as written, ASC or DESC>]
// gives over the copied table. Each part's rows are grouped and their values read on the thread that hands them
// over; the values are then added to their groups in the rows' order, part after part, one step for each row
// exactly as SQLite's own aggregate steps it (a sum of reals depends on that order). A group shows the keys of the
// row SQLite reads them from (its first, or beside a min() or max() the one that set it), the groups in key order,
// as SQLite's sorter gives them. Where the query rounds a value or orders the groups otherwise, SQLite finishes the
// answer from the groups (SheetSQLEngine::answer()): it rounds, and orders the groups as its GROUP BY and ORDER BY
// would have.
//
// parse() reads only that form, and SheetSQLEngine checks that SQLite compiles the query to the very program
// of the query parse() understood (canonicalSQL()), so a query is answered here only when its meaning is the
// one computed.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/LargeBufferAllocator.h"
#include "core/model/SheetColumnSchema.h"
#include "core/model/SheetOrderedRows.h"
#include "core/model/SheetRows.h"
#include "core/sql/SheetSQLGroupKeys.h"
#include "core/sql/SheetSQLStoredValue.h"
#include "core/sqlite/SQLiteTypedCell.h"
#include "kit/platform/ZuvaCancellationToken.h"

namespace zuva {

class SheetSQLStreamedAggregate {
public:
    // Thrown by take() for a row this path would not answer as the copied table does (a text summed, a row too
    // large to read in place): the caller answers the query over the rows held instead.
    struct Declined : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    enum class Function { key, countAll, count, sum, total, avg, min, max };
    struct Item {
        Function function;
        std::size_t column = 0;  // the key column or the argument; not used by countAll
        bool rounded = false;    // the aggregate inside round()
        std::string digits;      // round()'s second argument as written; empty without one
    };
    // A term of the ORDER BY: the item it names.
    struct Ordering {
        std::size_t item = 0;
        bool descending = false;
    };

    // One comparison of the WHERE: a row counts only when its value in `column` compares so with `value`, the
    // literal as SQLite compares it with that column (SheetSQLEngine gives it, setConditionValue()).
    struct Condition {
        std::size_t column = 0;
        std::string comparison;  // = <> < <= > >=
        std::string literal;     // as written in the query
        SQLiteTypedCell value;   // its text in `text`
        std::string text;
    };

    // The query's form when it is the one above (its first statement); none for any other.
    static std::unique_ptr<SheetSQLStreamedAggregate> parse(std::string_view sql,
                                                            const std::vector<SheetColumnSchema>& columns);

    // The query as parse() understood it, written out in full.
    const std::string& canonicalSQL() const { return canonicalSQL_; }

    const std::vector<Condition>& conditions() const { return conditions_; }
    const std::vector<Item>& items() const { return items_; }
    const std::vector<std::size_t>& keys() const { return keys_; }
    const std::vector<Ordering>& ordering() const { return ordering_; }
    // Whether rows() is the answer itself: no value rounded, the groups in their key order.
    bool answersInKeyOrder() const;
    void setConditionValue(std::size_t condition, SQLiteTypedCell value);

    // For each column, whether the answer reads it.
    std::vector<char> columnsRead() const;
    // The most memory a part holds for each of its rows from its take() until its values are added to the groups.
    std::size_t bytesPerRowTaken() const;

    // Takes the rows of part `part` (numbered from 0, each once, every number up to the last): they are grouped
    // on the calling thread, and added to the groups once every earlier part is. Safe to call from several
    // threads at once. Throws Declined, or SheetSQLError::cancelled() once `cancellation` is cancelled.
    void take(std::size_t part, const SheetRows& rows,
              const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr);
    // The same for the rows at positions [begin, end) of `rows`, which must stay valid until every part is taken;
    // the part's memory goes back to the system once its values are added.
    void take(std::size_t part, const SheetOrderedRows& rows, std::size_t begin, std::size_t end,
              const std::shared_ptr<ZuvaCancellationToken>& cancellation = nullptr);

    // Whether takeWhole() may answer the query: no min() or max(), and something of each row read.
    bool readsWhole() const;
    // Takes every row at once on every thread instead of in parts, `rows` naming each row at most once (most of its
    // storage's, for every row is visited): the rows are read where they lie, one after the other, grouped, and
    // their counts and integer sums added in any order (they are exact); each sum of reals is then added up in the
    // rows' order by the thread that owns its group. Declines (throws Declined) where that would not be exact: a
    // real or a text where an integer sum is kept, a text summed, integers whose sum might not be exact as a
    // double, keys of a group that differ in kind, or too many groups; call on a new aggregate only, and answer
    // from another one once it declined. Throws SheetSQLError::cancelled() or timedOut() once `cancellation` is
    // cancelled or `deadline` has passed.
    void takeWhole(const SheetOrderedRows& rows, const std::shared_ptr<ZuvaCancellationToken>& cancellation,
                   std::optional<std::chrono::steady_clock::time_point> deadline);

    // The answer's rows in order, each the values of the items, once every part has been taken: at most
    // `maxRows`. Throws SheetSQLError::queryFailed for a sum that overflows, as SQLite fails on it.
    std::vector<std::vector<SQLiteTypedCell>> rows(std::int64_t maxRows) const;

    // Every group, in no certain order, once every part has been taken: the keys it shows (one for each GROUP BY
    // column), and each item's value before any round(); none for a sum that overflowed.
    std::size_t groupCount() const { return groupCount_; }
    std::span<const SQLiteTypedCell> shownKeys(std::size_t group) const;
    std::optional<SQLiteTypedCell> value(std::size_t item, std::size_t group) const;

    SheetSQLStreamedAggregate(std::vector<SheetColumnSchema> columns, std::vector<Item> items,
                              std::vector<std::size_t> keys, std::vector<Condition> conditions,
                              std::vector<Ordering> ordering, std::string canonicalSQL);

private:
    // One aggregate of one group, stepped as SQLite steps it. Small, for a group may be every row's.
    struct State {
        std::int64_t count = 0;
        std::int64_t integerSum = 0;
        double realSum = 0;
        bool approximate = false, overflow = false;
    };
    // The value a min or max holds, its text in `text`.
    struct Best {
        SQLiteTypedCell value;
        std::string text;
        bool held = false;
        // The value, its text where `text` holds it now (a short one moves with the Best).
        SQLiteTypedCell current() const {
            SQLiteTypedCell now = value;
            if (now.kind == SQLiteTypedCell::Kind::text) now.text = text;
            return now;
        }
    };
    // Each group's `per` values, in blocks that stay where they are as groups are added: there may be a group for
    // each row, and a vector's growth would copy them all and fault in twice their memory. Block 0 holds the first
    // 2^firstBits groups (few: blocks of 1024 groups made each query of a few groups free a heap top the size of a
    // trim, and wait for the kernel), each next block as many as all before it; a large block lies in huge pages
    // (LargeBufferAllocator).
    template <typename T>
    class GroupValues {
    public:
        explicit GroupValues(std::size_t per) : per_(per) {}
        T* of(std::size_t group) { return const_cast<T*>(std::as_const(*this).of(group)); }
        const T* of(std::size_t group) const {
            const auto block = static_cast<std::size_t>(std::max<int>(std::bit_width(group), firstBits) - firstBits);
            return blocks_[block].data() + (group - firstOf(block)) * per_;
        }
        // Room for `groups` groups, the values of those added as default.
        void resize(std::size_t groups) {
            for (std::size_t block = blocks_.size() - (blocks_.empty() ? 0 : 1); firstOf(block) < groups; ++block) {
                const std::size_t first = firstOf(block), last = firstOf(block + 1);
                if (block == blocks_.size()) blocks_.emplace_back().reserve((last - first) * per_);
                blocks_[block].resize((std::min(groups, last) - first) * per_);
            }
        }

    private:
        static constexpr int firstBits = 4;
        static std::size_t firstOf(std::size_t block) {
            return block == 0 ? 0 : std::size_t{1} << (firstBits + block - 1);
        }
        std::size_t per_;
        std::vector<std::vector<T, LargeBufferAllocator<T>>> blocks_;
    };
    // A part grouped and read, waiting for the parts before it.
    struct Part;
    // Reads rows as the copied table holds them: their keys, numbered as met, and whether they meet the WHERE.
    struct RowReader;

    // `pooled`: the part's memory is from SheetRowSlab::reused(), for a next part to write over.
    Part group(const SheetOrderedRows& rows, std::size_t begin, std::size_t end, bool pooled) const;
    void take(std::size_t number, std::shared_ptr<Part> part);
    // Adds a part to the groups; called in part order, under lock_.
    void fold(const Part& part);
    // The group of `key` (of hash `hash`), made when there is none.
    std::uint32_t groupOf(std::size_t hash, SheetSQLGroupKeys::Key key);
    // Steps item `item` of group `group`. Whether a min() or max() took the value or, holding none, met a NULL
    // (SQLite then reads the keys it shows from the row); false for the others.
    bool step(std::size_t group, std::size_t item, const SQLiteTypedCell& value);
    std::optional<SQLiteTypedCell> result(std::size_t group, std::size_t item) const;

    std::vector<SheetColumnSchema> columns_;
    std::vector<SheetSQLStoredValue::Affinity> affinities_;
    std::vector<Item> items_;
    std::vector<std::size_t> keys_;
    std::vector<Condition> conditions_;
    std::vector<Ordering> ordering_;
    std::vector<std::size_t> arguments_;  // the columns the aggregates read, each once
    std::vector<int> argumentOf_;         // for each item, its argument's place in arguments_, or -1
    std::vector<std::size_t> stateOf_;    // for each item, its State's place among a group's; a key has none
    int lastMinMax_ = -1;                 // the item of the last different min() or max(), or -1
    std::string canonicalSQL_;

    std::mutex lock_;
    std::size_t nextPart_ = 0;
    std::map<std::size_t, std::shared_ptr<Part>> waiting_;
    // Every group: its key (the first row's values, text held in texts_), the states of its aggregates.
    SheetSQLGroupKeys::GroupIndex index_;
    GroupValues<SQLiteTypedCell> keyValues_;
    std::deque<std::string> texts_;
    GroupValues<State> states_;
    GroupValues<Best> bests_;  // beside states_ when there is a min() or max(); none otherwise
    // The keys each group shows: the values (and kinds) of a certain row's keys, their texts in texts_.
    GroupValues<SQLiteTypedCell> shownKeys_;
    GroupValues<char> keyShown_{1};
    SheetSQLStoredValue textValues_;  // for the groups' steps
    std::size_t groupCount_ = 0;
};

}  // namespace zuva
