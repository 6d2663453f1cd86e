// The studio controller's query, promotion and AI actions.
#include "app/controller/SheetStudioTasks.h"
#include "app/controller/SheetStudioViewModel.h"
#include "core/read/DialectDetector.h"
#include "kit-ui/qt/ZuvaLocaleNumbers.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// What a worker hands back: a value, or the text of its failure.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::string errorText;
};

template <typename T, typename Work>
Outcome<T> attempt(Work&& work) {
    try {
        return {work(), {}};
    } catch (const std::exception& error) {
        return {std::nullopt, error.what()};
    }
}

// The first `count` rows of a sheet, sharing its storage.
SheetRows firstRows(const SheetRows& rows, std::size_t count) {
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < std::min(count, rows.rowCount()); ++i) indices.push_back(static_cast<std::uint32_t>(i));
    return rows.selecting(indices);
}

}  // namespace

void SheetStudioViewModel::cancelRunningQuery() {
    if (!runningQuery_) return;
    runningQuery_->cancel();
    runningQuery_.reset();
}

QFuture<void> SheetStudioViewModel::runSQLQuery() {
    requireGUIThread();
    if (columns_.empty() || isRunningSQL_) return QtFuture::makeReadyFuture();
    isRunningSQL_ = true;
    sqlErrorText_.reset();
    emit sqlChanged();

    auto token = ZuvaCancellationToken::make();
    runningQuery_ = token;
    QTimer::singleShot(queryTimeLimit_, this, [this, token] {
        if (runningQuery_ != token) return;
        cancelRunningQuery();
        isRunningSQL_ = false;
        const std::string seconds = std::to_string(queryTimeLimit_.count() / 1000);
        sqlErrorText_ = text("The query was stopped after " + seconds + " seconds.",
                             "Sorgu " + seconds + " saniye sonra durduruldu.");
        emit sqlChanged();
    });

    // The worker gets the query as typed and a snapshot of the sheet: its rows (sharing their chunks, which
    // later edits cannot change) and the visible order, shared too; the engine reads the rows where they lie.
    // A projection still being computed (a filter just added) is waited for: the query reads the rows the user
    // sees, not the provisional order.
    return afterProjection([this, sql = sqlText_, token] {
        // Stopped while it waited (time limit, document closed).
        if (token->isCancelled()) return QtFuture::makeReadyFuture();
        return runThenApply(
            results_,
            [engine = sqlEngine_, sql, snapshot = store_.snapshot(), token]() mutable {
                // The token also stops the engine itself, so a stopped query frees its worker at once.
                return attempt<SheetSQLResult>([&] {
                    return engine.execute(sql, snapshot.columns, snapshot.rows, *snapshot.visible, sqlResultCap, token);
                });
            },
            [this, token](Outcome<SheetSQLResult> outcome) {
                // Stopped (time limit, document closed): whoever stopped it has settled the state.
                if (token->isCancelled()) return;
                runningQuery_.reset();
                if (outcome.value)
                    sqlResult_ = std::move(*outcome.value);
                else
                    sqlErrorText_ = std::move(outcome.errorText);  // the last good result stays beside it
                isRunningSQL_ = false;
                emit sqlChanged();
            });
    });
}

QFuture<void> SheetStudioViewModel::promoteSQLResultToSheet() {
    requireGUIThread();
    if (!sqlResult_ || sqlResult_->columns.empty()) return QtFuture::makeReadyFuture();
    const SheetSQLResult& result = *sqlResult_;
    auto schema = DialectDetector::inferColumnTypes(result.columns, result.rows, promotionTypeSample);
    const std::size_t rowCount = result.rows.rowCount();
    store_.replaceDataset(std::move(schema), result.rows, true, SheetDataStore::Projection::later,
                          SheetRowChange::newRows());
    QFuture<void> projected = projectStoreLater();
    setWorkspaceMode(SheetWorkspaceMode::grid);
    syncStateFromStore();
    const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(rowCount)));
    showToast(text("Promoted SQL result (" + n + " rows) to active sheet.",
                   "SQL sonucu (" + n + " satır) aktif tabloya aktarıldı."));
    return projected;
}

QFuture<void> SheetStudioViewModel::askAIToWriteSQL() {
    requireGUIThread();
    std::string question = ZuvaUnicode::trimmed(aiPromptText_);
    if (question.empty() || columns_.empty() || isRunningAI_) return QtFuture::makeReadyFuture();
    isRunningAI_ = true;
    emit aiChanged();

    const ZuvaTableSettings settings = settings_;
    return runThenApply(
        results_,
        [assistant = aiService_, question = std::move(question), columns = store_.columns(),
         sample = firstRows(store_.rows(), aiSampleRowCount), settings, language = language_,
         cancellation = aiCancellation_] {
            return attempt<std::string>(
                [&] { return assistant->generateSQL(question, columns, sample, settings, language, cancellation); });
        },
        [this, provider = settings.aiProvider, generation = documentGeneration_](Outcome<std::string> outcome) {
            if (generation != documentGeneration_) {
                // Written for a document that is gone: it runs over nothing else.
                isRunningAI_ = false;
                emit aiChanged();
                return QtFuture::makeReadyFuture();
            }
            if (!outcome.value) {
                const std::string message =
                    provider == ZuvaAIProvider::ollamaLocal
                        ? text("ZuvaSibyl / Ollama unreachable: ", "ZuvaSibyl / Ollama erişilemedi: ") +
                              outcome.errorText
                        : outcome.errorText;
                showToast(message, true);
                isRunningAI_ = false;
                emit aiChanged();
                return QtFuture::makeReadyFuture();
            }
            // The reply runs as it stands; the engine refuses what would touch files.
            setSQLText(std::move(*outcome.value));
            setWorkspaceMode(SheetWorkspaceMode::sql);
            return runSQLQuery().then(this, [this] {
                isRunningAI_ = false;
                emit aiChanged();
            });
        });
}

QFuture<void> SheetStudioViewModel::askAIForInsights() {
    requireGUIThread();
    if (columns_.empty() || isRunningAI_) return QtFuture::makeReadyFuture();
    // Set before profiling, so a second click meanwhile sends no second (paid) request, and the request
    // always carries the profiles.
    isRunningAI_ = true;
    emit aiChanged();
    if (columnProfiles_.empty())
        return runColumnProfiling()
            .then(this, [this, generation = documentGeneration_] { return sendInsightsRequest(generation); })
            .unwrap();
    return sendInsightsRequest(documentGeneration_);
}

QFuture<void> SheetStudioViewModel::sendInsightsRequest(std::uint64_t generation) {
    if (generation != documentGeneration_) {
        // The document asked about went while it was profiled: nothing of the next one is sent.
        isRunningAI_ = false;
        emit aiChanged();
        return QtFuture::makeReadyFuture();
    }
    return runThenApply(
        results_,
        [assistant = aiService_, columns = store_.columns(), profiles = columnProfiles_,
         total = static_cast<std::int64_t>(store_.visibleRowCount()), settings = settings_, language = language_,
         cancellation = aiCancellation_] {
            return attempt<std::string>([&] {
                return assistant->summarizeInsights(columns, profiles, total, settings, language, cancellation);
            });
        },
        [this, generation](Outcome<std::string> outcome) {
            // Insights about a document that is gone are dropped.
            if (generation == documentGeneration_) {
                if (outcome.value)
                    aiInsightText_ = std::move(*outcome.value);
                else
                    showToast(outcome.errorText, true);  // the previous insights stay
            }
            isRunningAI_ = false;
            emit aiChanged();
        });
}

}  // namespace zuva
