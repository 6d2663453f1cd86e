// The studio controller's pivot, profiling, filter and cleaning actions.
#include "app/controller/SheetStudioTasks.h"
#include "app/controller/SheetStudioViewModel.h"
#include "core/transform/SheetTransformEngine.h"
#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

std::optional<int> columnOrAll(int index) {
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

}  // namespace

QFuture<void> SheetStudioViewModel::computePivotNow() {
    requireGUIThread();
    const Session session = session_;
    if (columns_.empty()) {
        session->pivotResult.reset();
        emit pivotChanged();
        return QtFuture::makeReadyFuture();
    }
    // The same pivot of the same rows already on its way: this request joins it.
    const std::pair<SheetPivotSpec, std::uint64_t> wanted{session->pivotSpec, store_.version()};
    if (session->pivotRunning == wanted) return session->pivot;
    session->pivotRunning = wanted;
    const std::uint64_t request = ++session->pivotRequest;
    beginWork(session);
    // A newer pivot was asked for, or the document it describes is gone: its result goes.
    const auto ended = [this, session, request] {
        endWork(session);
        if (request != session->pivotRequest) return false;
        session->pivotRunning.reset();
        return isCurrent(session);
    };
    session->pivot = afterProjection([this, session, ended] {
        return runThenApply(
            results_,
            [snapshot = store_.snapshot(), spec = session->pivotSpec] {
                return SheetTransformEngine::computePivot(snapshot, spec);
            },
            [this, session, ended](SheetPivotResult result) {
                if (!ended()) return;
                session->pivotResult = std::move(result);
                emit pivotChanged();
            },
            [ended] { (void)ended(); });
    });
    return session->pivot;
}

QFuture<void> SheetStudioViewModel::runColumnProfiling() {
    requireGUIThread();
    const Session session = session_;
    if (columns_.empty()) return QtFuture::makeReadyFuture();
    // A second request for the same document joins the running one, so whoever waits for profiles gets them.
    if (session->isProfiling) return session->profiling;
    session->isProfiling = true;
    session->arrivingProfiles.assign(columns_.size(), std::nullopt);
    emit profilesChanged();
    const auto ended = [this, session] {
        session->isProfiling = false;
        session->arrivingProfiles.clear();
        if (isCurrent(session)) emit profilesChanged();
    };
    session->profiling = afterProjection([this, session, ended] {
        return runThenApply(
            results_,
            [this, session, snapshot = store_.snapshot(), gate = results_] {
                // Each column's profile is shown as it comes, never on a document that replaced this one.
                return SheetTransformEngine::profileColumns(
                    snapshot, [this, session, gate](std::size_t index, const SheetColumnProfile& profile) {
                        gate->postPartial([this, session, index, profile] {
                            if (!session->isProfiling || index >= session->arrivingProfiles.size()) return;
                            session->arrivingProfiles[index] = profile;
                            if (isCurrent(session)) emit profilesChanged();
                        });
                    });
            },
            [session, ended](std::vector<SheetColumnProfile> profiles) {
                session->columnProfiles = std::move(profiles);
                ended();
            },
            ended);
    });
    return session->profiling;
}

QFuture<void> SheetStudioViewModel::addFilterRule() {
    requireGUIThread();
    const SheetDocumentSession& session = *session_;
    std::string value = ZuvaUnicode::trimmed(session.newFilterValue);
    const bool testsEmptiness =
        session.newFilterOp == SheetFilterOperator::isEmpty || session.newFilterOp == SheetFilterOperator::notEmpty;
    if (!testsEmptiness && value.empty()) {
        showToast(text("Enter a value or regex pattern to filter by.", "Filtrelemek için bir değer veya regex girin."),
                  true);
        return QtFuture::makeReadyFuture();
    }
    std::vector<SheetFilterRule> rules = filterRules_;
    rules.push_back(SheetFilterRule{ZuvaIdentifiers::uuidString(), session.newFilterColumnIndex, session.newFilterOp,
                                    std::move(value)});
    store_.setFilterRules(std::move(rules), SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    setNewFilterValue({});
    syncStateFromStore();
    return projected;
}

QFuture<void> SheetStudioViewModel::removeFilterRule(const std::string& ruleID) {
    requireGUIThread();
    // A click on the chip's cross closes an open cell editor, whose edit may still be on its way to the store when
    // the click lands: it goes first, before the grid's reload would drop it.
    commitOpenEdits();
    std::vector<SheetFilterRule> rules;
    for (const auto& rule : filterRules_)
        if (rule.id != ruleID) rules.push_back(rule);
    store_.setFilterRules(std::move(rules), SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    syncStateFromStore();
    return projected;
}

QFuture<void> SheetStudioViewModel::clearAllFilters() {
    requireGUIThread();
    // The reset button takes no focus from an open cell editor: its text goes into the cell it was typed in
    // before the grid's reload would drop it.
    commitOpenEdits();
    setSearchText({});
    // Search and filters go together; the sort stays.
    store_.setSearchQuery({}, SheetDataStore::Projection::later);
    store_.setFilterRules({}, SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    syncStateFromStore();
    return projected;
}

QFuture<void> SheetStudioViewModel::deleteSelectedRow() {
    requireGUIThread();
    if (!selectedRowIndex_) return QtFuture::makeReadyFuture();
    store_.deleteVisibleRow(*selectedRowIndex_, SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    setSelectedRowIndex(std::nullopt);
    syncStateFromStore();
    return projected;
}

QFuture<void> SheetStudioViewModel::runCleaningStep(
    std::function<CleaningOutcome(const std::vector<SheetColumnSchema>& columns, const SheetRows& rows)> step) {
    const Session session = session_;
    if (session->isCleaning) return QtFuture::makeReadyFuture();
    session->isCleaning = true;
    beginWork(session);
    emit workingChanged();
    const std::uint64_t dataVersion = store_.dataVersion();
    const auto ended = [this, session] {
        session->isCleaning = false;
        endWork(session);
        emit workingChanged();
    };
    struct Attempt {
        std::optional<CleaningOutcome> outcome;
        std::string errorText;
    };
    return runThenApply(
        results_,
        [step = std::move(step), columns = store_.columns(), rows = store_.rows()]() -> Attempt {
            try {
                return {step(columns, rows), {}};
            } catch (const std::exception& error) {
                return {std::nullopt, error.what()};
            }
        },
        [this, session, ended, dataVersion](Attempt attempt) -> QFuture<void> {
            ended();
            if (!isCurrent(session)) return QtFuture::makeReadyFuture();  // its document is gone
            if (!attempt.outcome) {
                showToast(attempt.errorText, true);
                return QtFuture::makeReadyFuture();
            }
            // The rows changed meanwhile (an edit, an undo): the user's change stays, the step's result goes. Text
            // still in an open cell editor counts: it goes into the store first, where the grid's reload would
            // drop it.
            commitOpenEdits();
            if (store_.dataVersion() != dataVersion) {
                showToast(text("The sheet changed while cleaning; the step was not applied. Run it again.",
                               "Temizleme sürerken tablo değişti; adım uygulanmadı. Yeniden çalıştırın."),
                          true);
                return QtFuture::makeReadyFuture();
            }
            store_.replaceDataset(std::move(attempt.outcome->columns), std::move(attempt.outcome->rows), true,
                                  SheetDataStore::Projection::later, std::move(attempt.outcome->rowChange));
            QFuture<void> projected = projectStoreLater();
            syncStateFromStore();
            showToast(attempt.outcome->toast);
            return projected;
        },
        ended);
}

QFuture<void> SheetStudioViewModel::applyTrimWhitespace() {
    requireGUIThread();
    return runCleaningStep([language = language_](const auto& columns, const SheetRows& rows) {
        auto result = SheetTransformEngine::trimAllWhitespace(rows);
        const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.cellsChanged)));
        return CleaningOutcome{
            columns, std::move(result.rows),
            zuvaText("Trimmed " + n + " cells.", n + " hücredeki boşluklar temizlendi.", {}, language)};
    });
}

QFuture<void> SheetStudioViewModel::applyDeduplicate() {
    requireGUIThread();
    return runCleaningStep([language = language_,
                            by = columnOrAll(session_->dedupeColumnIndex)](const auto& columns, const SheetRows& rows) {
        auto result = SheetTransformEngine::deduplicate(rows, by);
        const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.removedRows.size())));
        return CleaningOutcome{
            columns, std::move(result.rows),
            zuvaText("Removed " + n + " duplicate rows.", n + " tekrarlayan satır kaldırıldı.", {}, language),
            SheetRowChange::removing(std::move(result.removedRows))};
    });
}

QFuture<void> SheetStudioViewModel::applyDropEmptyRows() {
    requireGUIThread();
    return runCleaningStep([language = language_](const auto& columns, const SheetRows& rows) {
        auto result = SheetTransformEngine::dropEmptyRows(rows);
        const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.removedRows.size())));
        return CleaningOutcome{columns, std::move(result.rows),
                               zuvaText("Dropped " + n + " empty rows.", n + " boş satır silindi.", {}, language),
                               SheetRowChange::removing(std::move(result.removedRows))};
    });
}

QFuture<void> SheetStudioViewModel::applyRegexReplace() {
    requireGUIThread();
    if (regexPattern_.empty()) return QtFuture::makeReadyFuture();
    return runCleaningStep(
        [language = language_, pattern = regexPattern_, replacement = regexReplacement_,
         column = columnOrAll(session_->regexColumnIndex)](const auto& columns, const SheetRows& rows) {
            auto result = SheetTransformEngine::regexReplace(rows, pattern, replacement, column);
            const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.replacements)));
            return CleaningOutcome{
                columns, std::move(result.rows),
                zuvaText("Replaced " + n + " regex matches.", n + " regex eşleşmesi değiştirildi.", {}, language)};
        });
}

QFuture<void> SheetStudioViewModel::applyTurkishMojibakeRepair() {
    requireGUIThread();
    return runCleaningStep([language = language_](const auto& columns, const SheetRows& rows) {
        auto result = SheetTransformEngine::repairTurkishMojibake(columns, rows);
        const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.cellsChanged)));
        return CleaningOutcome{std::move(result.columns), std::move(result.rows),
                               zuvaText("Repaired " + n + " Turkish characters/cells.",
                                        n + " Türkçe karakter/hücre onarıldı.", {}, language)};
    });
}

}  // namespace zuva
