// The studio controller's pivot, profiling, filter and cleaning actions.
#include "app/controller/SheetStudioTasks.h"
#include "app/controller/SheetStudioViewModel.h"
#include "core/transform/SheetTransformEngine.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

std::optional<int> columnOrAll(int index) {
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

}  // namespace

void SheetStudioViewModel::computePivotNow() {
    requireGUIThread();
    if (columns_.empty())
        pivotResult_.reset();
    else
        pivotResult_ = SheetTransformEngine::computePivot(store_.columns(), store_.allVisibleRows(), pivotSpec_);
    emit pivotChanged();
}

QFuture<void> SheetStudioViewModel::runColumnProfiling() {
    requireGUIThread();
    if (columns_.empty()) return QtFuture::makeReadyFuture();
    // A second request joins the running one, so whoever waits for profiles gets them.
    if (isProfiling_) return profilingFuture_;
    isProfiling_ = true;
    emit profilesChanged();
    const std::uint64_t generation = documentGeneration_;
    profilingFuture_ = runThenApply(
        this,
        [columns = store_.columns(), rows = store_.allVisibleRows()] {
            return SheetTransformEngine::profileColumns(columns, rows);
        },
        [this, generation](std::vector<SheetColumnProfile> profiles) {
            if (generation == documentGeneration_) columnProfiles_ = std::move(profiles);
            isProfiling_ = false;
            emit profilesChanged();
        });
    return profilingFuture_;
}

void SheetStudioViewModel::addFilterRule() {
    requireGUIThread();
    std::string value = ZuvaUnicode::trimmed(newFilterValue_);
    const bool testsEmptiness =
        newFilterOp_ == SheetFilterOperator::isEmpty || newFilterOp_ == SheetFilterOperator::notEmpty;
    if (!testsEmptiness && value.empty()) {
        showToast(text("Enter a value or regex pattern to filter by.", "Filtrelemek için bir değer veya regex girin."),
                  true);
        return;
    }
    std::vector<SheetFilterRule> rules = filterRules_;
    rules.push_back(
        SheetFilterRule{ZuvaIdentifiers::uuidString(), newFilterColumnIndex_, newFilterOp_, std::move(value)});
    store_.setFilterRules(std::move(rules));  // rebuilds the projection
    setNewFilterValue({});
    syncStateFromStore();
}

void SheetStudioViewModel::removeFilterRule(const std::string& ruleID) {
    requireGUIThread();
    std::vector<SheetFilterRule> rules;
    for (const auto& rule : filterRules_)
        if (rule.id != ruleID) rules.push_back(rule);
    store_.setFilterRules(std::move(rules));
    syncStateFromStore();
}

void SheetStudioViewModel::clearAllFilters() {
    requireGUIThread();
    setSearchText({});
    // Search and filters go together; the sort stays.
    store_.setSearchQuery({});
    store_.setFilterRules({});
    syncStateFromStore();
}

void SheetStudioViewModel::deleteSelectedRow() {
    requireGUIThread();
    if (!selectedRowIndex_) return;
    store_.deleteVisibleRow(*selectedRowIndex_);
    setSelectedRowIndex(std::nullopt);
    syncStateFromStore();
}

void SheetStudioViewModel::applyCleaningResult(std::vector<SheetColumnSchema> columns, SheetRows rows,
                                               const std::string& toast) {
    store_.replaceDataset(std::move(columns), std::move(rows), true);
    syncStateFromStore();
    showToast(toast);
}

void SheetStudioViewModel::applyTrimWhitespace() {
    requireGUIThread();
    auto result = SheetTransformEngine::trimAllWhitespace(store_.rows());
    const std::string n = std::to_string(result.cellsChanged);
    applyCleaningResult(store_.columns(), std::move(result.rows),
                        text("Trimmed " + n + " cells.", n + " hücredeki boşluklar temizlendi."));
}

void SheetStudioViewModel::applyDeduplicate() {
    requireGUIThread();
    auto result = SheetTransformEngine::deduplicate(store_.rows(), columnOrAll(dedupeColumnIndex_));
    const std::string n = std::to_string(result.removedCount);
    applyCleaningResult(store_.columns(), std::move(result.rows),
                        text("Removed " + n + " duplicate rows.", n + " tekrarlayan satır kaldırıldı."));
}

void SheetStudioViewModel::applyDropEmptyRows() {
    requireGUIThread();
    auto result = SheetTransformEngine::dropEmptyRows(store_.rows());
    const std::string n = std::to_string(result.removedCount);
    applyCleaningResult(store_.columns(), std::move(result.rows),
                        text("Dropped " + n + " empty rows.", n + " boş satır silindi."));
}

void SheetStudioViewModel::applyRegexReplace() {
    requireGUIThread();
    if (regexPattern_.empty()) return;
    SheetTransformEngine::RegexReplaceResult result;
    try {
        result = SheetTransformEngine::regexReplace(store_.rows(), regexPattern_, regexReplacement_,
                                                    columnOrAll(regexColumnIndex_));
    } catch (const std::exception& error) {
        showToast(error.what(), true);
        return;
    }
    const std::string n = std::to_string(result.replacements);
    applyCleaningResult(store_.columns(), std::move(result.rows),
                        text("Replaced " + n + " regex matches.", n + " regex eşleşmesi değiştirildi."));
}

void SheetStudioViewModel::applyTurkishMojibakeRepair() {
    requireGUIThread();
    auto result = SheetTransformEngine::repairTurkishMojibake(store_.columns(), store_.rows());
    const std::string n = std::to_string(result.cellsChanged);
    applyCleaningResult(std::move(result.columns), std::move(result.rows),
                        text("Repaired " + n + " Turkish characters/cells.", n + " Türkçe karakter/hücre onarıldı."));
}

}  // namespace zuva
