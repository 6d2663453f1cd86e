// The studio controller's pivot, profiling, filter and cleaning actions.
#include <algorithm>

#include "app/controller/SheetStudioDocumentWork.h"
#include "core/transform/SheetTransformEngine.h"
#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/platform/ZuvaIdentifiers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

QFuture<void> SheetStudioViewModel::doComputePivot() {
    requireGUIThread();
    const Session session = session_;
    if (shown_.columns.empty()) {
        session->pivotResult.reset();
        emit pivotChanged();
        return QtFuture::makeReadyFuture();
    }
    // The same pivot of the same rows already on its way: this request joins it.
    const std::pair<SheetPivotChoice, std::uint64_t> wanted{session->pivotChoice, store_.version()};
    if (session->pivotRunning == wanted) return session->pivot;
    session->pivotRunning = wanted;
    const std::uint64_t request = ++session->pivotRequest;
    // A newer pivot was asked for meanwhile: this one's result goes.
    const auto superseded = [session, request] { return request != session->pivotRequest; };
    session->pivot = runForDocument(
        session,
        {.readsRowsShown = true,
         .whenEnded =
             [session, superseded] {
                 if (!superseded()) session->pivotRunning.reset();
             }},
        // The pivot as it stands when the work starts, over the columns of then: a run again after an undo took a
        // column away follows the choice, which the undo settled.
        [this, session] {
            return [snapshot = store_.snapshot(), choice = session->pivotChoice, stop = quitting_] {
                return std::make_pair(choice, SheetTransformEngine::computePivot(
                                                  snapshot, choice.specOver(snapshot.columns), stop.get()));
            };
        },
        [this, session, superseded](std::pair<SheetPivotChoice, SheetPivotResult> computed) {
            if (superseded()) return;
            session->pivotResultChoice = computed.first;
            session->pivotResult = std::move(computed.second);
            emit pivotChanged();
        });
    return session->pivot;
}

QFuture<void> SheetStudioViewModel::doProfileColumns() {
    requireGUIThread();
    const Session session = session_;
    if (shown_.columns.empty()) return QtFuture::makeReadyFuture();
    // A second request for the same document joins the running one, so whoever waits for profiles gets them; a
    // run over rows changed meanwhile, or rows shown changed (a search, a filter), runs again, so what it shows is
    // never older than the request.
    if (session->isProfiling) return session->profiling;
    session->arrivingProfiles.assign(shown_.columns.size(), std::nullopt);
    session->profiling = runForDocument(
        session,
        {.readsRowsShown = true,
         .busy = &SheetDocumentSession::isProfiling,
         .counted = false,
         .whenEnded =
             [this, session] {
                 session->arrivingProfiles.clear();
                 if (isCurrent(session)) emit profilesChanged();
             }},
        [this, session] {
            // Again over changed rows: what arrived from the last run goes.
            if (std::any_of(session->arrivingProfiles.begin(), session->arrivingProfiles.end(),
                            [](const auto& profile) { return profile.has_value(); })) {
                session->arrivingProfiles.assign(shown_.columns.size(), std::nullopt);
                emit profilesChanged();
            }
            return [this, session, snapshot = store_.snapshot(), gate = results_, stop = quitting_] {
                // Each column's profile is shown as it comes, never on a document that replaced this one.
                return SheetTransformEngine::profileColumns(
                    snapshot,
                    [this, session, gate](std::size_t index, const SheetColumnProfile& profile) {
                        gate->postPartial([this, session, index, profile] {
                            if (!session->isProfiling || index >= session->arrivingProfiles.size()) return;
                            session->arrivingProfiles[index] = profile;
                            if (isCurrent(session)) emit profilesChanged();
                        });
                    },
                    stop.get());
            };
        },
        [session](std::vector<SheetColumnProfile> profiles) { session->columnProfiles = std::move(profiles); });
    emit profilesChanged();
    return session->profiling;
}

QFuture<void> SheetStudioViewModel::doAddFilterRule() {
    requireGUIThread();
    const SheetDocumentSession& session = *session_;
    // A sheet without columns (none open, or a query result of none) has nothing a rule could look at.
    if (!choosesColumn(session.newFilterColumn)) {
        showToast(text("This sheet has no column to filter by.", "Bu tabloda filtrelenecek sütun yok."), true);
        return QtFuture::makeReadyFuture();
    }
    std::string value = ZuvaUnicode::trimmed(session.newFilterValue);
    const bool testsEmptiness =
        session.newFilterOp == SheetFilterOperator::isEmpty || session.newFilterOp == SheetFilterOperator::notEmpty;
    if (!testsEmptiness && value.empty()) {
        showToast(text("Enter a value or regex pattern to filter by.", "Filtrelemek için bir değer veya regex girin."),
                  true);
        return QtFuture::makeReadyFuture();
    }
    std::vector<SheetFilterRule> rules = shown_.filterRules;
    rules.push_back(
        SheetFilterRule{ZuvaIdentifiers::uuidString(), session.newFilterColumn, session.newFilterOp, std::move(value)});
    store_.setFilterRules(std::move(rules), SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    setNewFilterValue({});
    syncStateFromStore();
    return projected;
}

QFuture<void> SheetStudioViewModel::doRemoveFilterRule(const std::string& ruleID) {
    requireGUIThread();
    std::vector<SheetFilterRule> rules;
    for (const auto& rule : shown_.filterRules)
        if (rule.id != ruleID) rules.push_back(rule);
    store_.setFilterRules(std::move(rules), SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    syncStateFromStore();
    return projected;
}

QFuture<void> SheetStudioViewModel::doClearAllFilters() {
    requireGUIThread();
    setSearchText({});
    // Search and filters go together; the sort stays.
    store_.setSearchQuery({}, SheetDataStore::Projection::later);
    store_.setFilterRules({}, SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    syncStateFromStore();
    return projected;
}

QFuture<void> SheetStudioViewModel::doDeleteSelectedRow() {
    requireGUIThread();
    // The row picked, wherever the rows shown have put it since; none when it is no longer among them.
    const std::optional<int> at = session_->selectedRow.positionIn(store_);
    setSelectedRowIndex(std::nullopt);
    if (!at) return QtFuture::makeReadyFuture();
    store_.deleteVisibleRow(*at, SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    syncStateFromStore();
    return projected;
}

void SheetStudioViewModel::doEditCell(int row, int column, const std::string& value) {
    requireGUIThread();
    // The edited row stays where it is until the next projection.
    store_.updateCell(row, column, value);
    syncStateFromStore();
}

QFuture<void> SheetStudioViewModel::doAppendEmptyRow() {
    requireGUIThread();
    // On a large sorted or filtered sheet the new projection is computed off the GUI thread; until it is there
    // the grid shows the previous order (the new row appears with it).
    store_.appendEmptyRow(SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    syncStateFromStore();
    return projected;
}

QFuture<void> SheetStudioViewModel::doAppendColumn() {
    requireGUIThread();
    store_.appendColumn(std::nullopt, SheetDataStore::Projection::later);
    QFuture<void> projected = projectStoreLater();
    syncStateFromStore();
    return projected;
}

QFuture<void> SheetStudioViewModel::runCleaningStep(SheetColumnId column, CleaningStep step) {
    struct Attempt {
        std::optional<CleaningOutcome> outcome;
        std::string errorText;
    };
    // A step chosen for one column never falls back to every column: a column gone since (an undo) refuses it.
    const auto columnGone = [this, column] { return column && !positionOfColumn(store_.columns(), column); };
    const auto goneText = [this] {
        return text("The column chosen for this step is no longer in the sheet; nothing was changed.",
                    "Bu adım için seçilen sütun artık tabloda yok; hiçbir şey değiştirilmedi.");
    };
    const auto changedText = [this] {
        return text("The sheet changed before the step could be applied; nothing was changed. Run it again.",
                    "Adım uygulanamadan tablo değişti; hiçbir şey değiştirilmedi. Yeniden çalıştırın.");
    };
    // The step stands for the rows of its request: a change made since (an edit, an undo) stays, and the step's
    // result goes. Text still in an open cell editor counts: perform() stored it before the request, and the data
    // version taken with the request is read after that. A sheet replaced within its document (a promotion or its
    // undo) is such a change too; a sheet closed or replaced by another document takes the step with it.
    const Session session = session_;
    const auto tellReplaced = [this, changedText, document = session_->document] {
        if (session_->document == document) showToast(changedText(), true);
    };
    return runForDocument(
        session,
        {.onDataChange = DocumentWork::OnDataChange::refuse,
         .refusal =
             [columnGone, goneText, changedText] {
                 if (columnGone()) return goneText();
                 return changedText();
             },
         .busy = &SheetDocumentSession::isCleaning,
         .whenReplaced = tellReplaced},
        [this, column, columnGone, goneText, step = std::move(step)]() -> std::function<Attempt()> {
            if (columnGone()) return [refused = goneText()] { return Attempt{std::nullopt, refused}; };
            std::optional<int> position;
            if (const auto at = positionOfColumn(store_.columns(), column)) position = static_cast<int>(*at);
            return [step, columns = store_.columns(), rows = store_.rows(), position, stop = quitting_]() -> Attempt {
                try {
                    return {step(columns, rows, position, stop.get()), {}};
                } catch (const SheetWorkCancelled&) {
                    throw;  // not the step's failure
                } catch (const std::exception& error) {
                    return {std::nullopt, error.what()};
                }
            };
        },
        [this](Attempt attempt) -> QFuture<void> {
            if (!attempt.outcome) {
                showToast(attempt.errorText, true);
                return QtFuture::makeReadyFuture();
            }
            // The step's columns keep their identities, and the rules and sort on them stay; any it drops are
            // named.
            const std::vector<SheetColumnSchema> before = store_.columns();
            session_->selectedRow.follow(attempt.outcome->rowChange);
            const SheetDroppedView dropped =
                store_.replaceDataset(std::move(attempt.outcome->columns), std::move(attempt.outcome->rows), true,
                                      SheetDataStore::Projection::later, std::move(attempt.outcome->rowChange));
            QFuture<void> projected = projectStoreLater();
            syncStateFromStore();
            showToast(withDroppedView(std::move(attempt.outcome->toast), dropped, before));
            return projected;
        });
}

QFuture<void> SheetStudioViewModel::doTrimWhitespace() {
    requireGUIThread();
    return runCleaningStep(
        {}, [language = language_](const auto& columns, const SheetRows& rows, auto, const auto* cancel) {
            auto result = SheetTransformEngine::trimAllWhitespace(rows, cancel);
            const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.cellsChanged)));
            return CleaningOutcome{
                columns, std::move(result.rows),
                zuvaText("Trimmed " + n + " cells.", n + " hücredeki boşluklar temizlendi.", {}, language)};
        });
}

QFuture<void> SheetStudioViewModel::doDeduplicate() {
    requireGUIThread();
    return runCleaningStep(session_->dedupeColumn, [language = language_](const auto& columns, const SheetRows& rows,
                                                                          std::optional<int> by, const auto* cancel) {
        auto result = SheetTransformEngine::deduplicate(rows, by, cancel);
        const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.removedRows.size())));
        return CleaningOutcome{
            columns, std::move(result.rows),
            zuvaText("Removed " + n + " duplicate rows.", n + " tekrarlayan satır kaldırıldı.", {}, language),
            SheetRowChange::removing(std::move(result.removedRows))};
    });
}

QFuture<void> SheetStudioViewModel::doDropEmptyRows() {
    requireGUIThread();
    return runCleaningStep(
        {}, [language = language_](const auto& columns, const SheetRows& rows, auto, const auto* cancel) {
            auto result = SheetTransformEngine::dropEmptyRows(rows, cancel);
            const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.removedRows.size())));
            return CleaningOutcome{columns, std::move(result.rows),
                                   zuvaText("Dropped " + n + " empty rows.", n + " boş satır silindi.", {}, language),
                                   SheetRowChange::removing(std::move(result.removedRows))};
        });
}

QFuture<void> SheetStudioViewModel::doRegexReplace() {
    requireGUIThread();
    if (regexPattern_.empty()) return QtFuture::makeReadyFuture();
    return runCleaningStep(
        session_->regexColumn,
        [language = language_, pattern = regexPattern_, replacement = regexReplacement_](
            const auto& columns, const SheetRows& rows, std::optional<int> column, const auto* cancel) {
            auto result = SheetTransformEngine::regexReplace(rows, pattern, replacement, column, cancel);
            const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.replacements)));
            return CleaningOutcome{
                columns, std::move(result.rows),
                zuvaText("Replaced " + n + " regex matches.", n + " regex eşleşmesi değiştirildi.", {}, language)};
        });
}

QFuture<void> SheetStudioViewModel::doRepairTurkishMojibake() {
    requireGUIThread();
    return runCleaningStep(
        {}, [language = language_](const auto& columns, const SheetRows& rows, auto, const auto* cancel) {
            auto result = SheetTransformEngine::repairTurkishMojibake(columns, rows, cancel);
            const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(result.cellsChanged)));
            return CleaningOutcome{std::move(result.columns), std::move(result.rows),
                                   zuvaText("Repaired " + n + " Turkish characters/cells.",
                                            n + " Türkçe karakter/hücre onarıldı.", {}, language)};
        });
}

}  // namespace zuva
