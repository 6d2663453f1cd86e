// The studio controller's query, promotion and AI actions.
#include <algorithm>

#include "app/controller/SheetProjectionRunner.h"
#include "app/controller/SheetSessionColumns.h"
#include "app/controller/SheetStudioDocumentWork.h"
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

void SheetStudioViewModel::cancelRunningQuery(const Session& session) {
    if (!session->runningQuery) return;
    session->runningQuery->cancel();
    session->runningQuery.reset();
    session->isRunningSQL = false;
}

QFuture<void> SheetStudioViewModel::doRunSQLQuery() {
    requireGUIThread();
    const Session session = session_;
    if (shown_.columns.empty()) return QtFuture::makeReadyFuture();
    session->isRunningSQL = true;
    query_.errorText.reset();
    emit sqlChanged();

    auto token = ZuvaCancellationToken::make();
    session->runningQuery = token;
    QTimer::singleShot(queryTimeLimit_, this, [this, session, token] {
        if (session->runningQuery != token) return;
        cancelRunningQuery(session);
        const std::string seconds = std::to_string(queryTimeLimit_.count() / 1000);
        query_.errorText = text("The query was stopped after " + seconds + " seconds.",
                                "Sorgu " + seconds + " saniye sonra durduruldu.");
        emit sqlChanged();
    });

    // The worker gets the query as typed and a snapshot of the sheet: its rows (sharing their chunks, which
    // later edits cannot change) and the visible order, shared too; the engine reads the rows where they lie.
    // A projection still being computed (a filter just added) is waited for: the query reads the rows the user
    // sees, not the provisional order. The result stands for the rows queried, edited since or not. The busy
    // flag belongs to the newest query: one stopped (time limit, document closed) was settled by whoever
    // stopped it.
    return runForDocument(
        session,
        {.onDataChange = DocumentWork::OnDataChange::apply,
         .counted = false,
         .whenEnded =
             [this, session, token] {
                 if (session->runningQuery != token) return;
                 session->runningQuery.reset();
                 session->isRunningSQL = false;
                 emit sqlChanged();
             }},
        [this, sql = query_.text, token] {
            // The token also stops the engine itself, so a stopped query frees its worker at once.
            return [engine = sqlEngine_, sql, snapshot = store_.snapshot(), token]() mutable {
                return attempt<SheetSQLResult>([&] {
                    return engine.execute(sql, snapshot.columns, snapshot.rows, *snapshot.visible, sqlResultCap, token);
                });
            };
        },
        [this, session, token](Outcome<SheetSQLResult> outcome) {
            if (token->isCancelled()) return;
            session->runningQuery.reset();
            session->isRunningSQL = false;
            if (outcome.value)
                query_.result = std::move(*outcome.value);
            else
                query_.errorText = std::move(outcome.errorText);  // the last good result stays beside it
            emit sqlChanged();
        });
}

QFuture<void> SheetStudioViewModel::doPromoteSQLResult() {
    requireGUIThread();
    if (!query_.result || query_.result->columns.empty()) return QtFuture::makeReadyFuture();
    // The assistant's request would stop with the sheet it was asked for: the promotion waits, as for a query.
    if (const auto refused = refusal(SheetStudioCommandConflict::assistant)) {
        showToast(*refused, true);
        return QtFuture::makeReadyFuture();
    }
    const SheetSQLResult& result = *query_.result;
    auto schema = DialectDetector::inferColumnTypes(result.columns, result.rows, promotionTypeSample);
    const std::size_t rowCount = result.rows.rowCount();
    const std::vector<SheetColumnSchema> before = store_.columns();
    // The result's columns are new ones, except those named after a column of the sheet: the rules and the sort
    // on such a column go on with the result's.
    const auto sorting = SheetSessionColumns::sortOnItsWay(*session_, runner_->isBusy());
    SheetDroppedView dropped =
        store_.replaceDataset(SheetDataStore::identifiedByName(before, std::move(schema)), result.rows, true,
                              SheetDataStore::Projection::later, SheetRowChange::newRows());
    // New rows and columns: a new document as far as profiles, pivots and running work go. A sort still on its way
    // goes on when the result has its column, and is named as cleared when it has not.
    startNewSession();
    if (sorting && *sorting && !positionOfColumn(store_.columns(), (*sorting)->column) && !dropped.sortSpec)
        dropped.sortSpec = *sorting;
    QFuture<void> projected = projectStoreLater();
    setWorkspaceMode(SheetWorkspaceMode::grid);
    syncStateFromStore();
    const std::string n = toUTF8(zuvaGroupedCount(static_cast<std::int64_t>(rowCount)));
    const std::string columns = droppedViewNames(dropped, before);
    if (columns.empty()) {
        showToast(text("Promoted SQL result (" + n + " rows) to active sheet.",
                       "SQL sonucu (" + n + " satır) aktif tabloya aktarıldı."));
        return projected;
    }
    // Filters and the sort followed their columns by name; those on columns the result lacks are gone.
    showToast(text("Promoted SQL result (" + n + " rows) to active sheet. Filters and sort on columns it lacks (" +
                       columns + ") were cleared.",
                   "SQL sonucu (" + n + " satır) aktif tabloya aktarıldı. Sonuçta olmayan sütunlardaki (" + columns +
                       ") filtreler ve sıralama kaldırıldı."));
    return projected;
}

std::shared_ptr<ZuvaCancellationToken> SheetStudioViewModel::beginAIRequest(const Session& session) {
    // Not linked to the quit token, which would hold a callback per request until quit: quit cancels the one
    // request that runs (those of replaced documents and those cancelled by the user were cancelled then).
    auto request = ZuvaCancellationToken::make();
    session->runningAIRequest = request;
    session->isRunningAI = true;
    return request;
}

SheetStudioViewModel::DocumentWork
SheetStudioViewModel::assistantRequest(const Session& session, const std::shared_ptr<ZuvaCancellationToken>& request) {
    // The answer stands for the sheet it was asked about, edited since or not. The busy flag belongs to the newest
    // request: one cancelled was settled by its Cancel.
    return {.onDataChange = DocumentWork::OnDataChange::apply, .counted = false, .whenEnded = [this, session, request] {
                endAIRequest(session, request);
            }};
}

void SheetStudioViewModel::endAIRequest(const Session& session, const std::shared_ptr<ZuvaCancellationToken>& request) {
    if (session->runningAIRequest != request) return;
    session->runningAIRequest.reset();
    session->isRunningAI = false;
    if (isCurrent(session)) emit aiChanged();
}

void SheetStudioViewModel::doCancelAIRequest() {
    requireGUIThread();
    const auto request = session_->runningAIRequest;
    if (!request) {
        tellNothingToCancel();
        return;
    }
    request->cancel();
    endAIRequest(session_, request);
}

void SheetStudioViewModel::tellNothingToCancel() {
    // A Cancel that lands once its work has ended (the card was still shown as the click came).
    showToast(
        text("There was nothing to cancel: it had already ended.", "İptal edilecek bir şey yoktu: zaten bitmişti."));
}

void SheetStudioViewModel::doCancelSQLQuery() {
    requireGUIThread();
    if (!session_->runningQuery) {
        tellNothingToCancel();
        return;
    }
    cancelRunningQuery(session_);
    emit sqlChanged();
}

QFuture<void> SheetStudioViewModel::doAskAIToWriteSQL() {
    requireGUIThread();
    const Session session = session_;
    std::string question = ZuvaUnicode::trimmed(aiPromptText_);
    if (question.empty() || shown_.columns.empty()) return QtFuture::makeReadyFuture();
    // The query written runs over the rows as they are when it comes, edited meanwhile or not; for a document
    // that is gone it runs over nothing else.
    const ZuvaTableSettings settings = this->settings();
    const auto request = beginAIRequest(session);
    QFuture<void> asked = runForDocument(
        session, assistantRequest(session, request),
        [this, question = std::move(question), settings, request] {
            return [assistant = aiService_, question, columns = store_.columns(),
                    sample = firstRows(store_.rows(), aiSampleRowCount), settings, language = language_,
                    cancellation = request] {
                return attempt<std::string>([&] {
                    return assistant->generateSQL(question, columns, sample, settings, language, cancellation);
                });
            };
        },
        [this, provider = settings.aiProvider, request](Outcome<std::string> outcome) -> QFuture<void> {
            if (request->isCancelled()) return QtFuture::makeReadyFuture();  // the user's Cancel: nothing to show
            if (!outcome.value) {
                showToast(provider == ZuvaAIProvider::ollamaLocal
                              ? text("ZuvaSibyl / Ollama unreachable: " + outcome.errorText,
                                     "ZuvaSibyl / Ollama erişilemedi: " + outcome.errorText)
                              : outcome.errorText,
                          true);
                return QtFuture::makeReadyFuture();
            }
            // The reply runs as it stands; the engine refuses what would touch files.
            setSQLText(std::move(*outcome.value));
            setWorkspaceMode(SheetWorkspaceMode::sql);
            return perform({SheetStudioCommandKind::runQuery});
        });
    emit aiChanged();
    return asked;
}

QFuture<void> SheetStudioViewModel::doAskAIForInsights() {
    requireGUIThread();
    const Session session = session_;
    if (shown_.columns.empty()) return QtFuture::makeReadyFuture();
    // Raised before profiling, so a second click meanwhile sends no second (paid) request, and the request
    // always carries the profiles.
    const auto request = beginAIRequest(session);
    emit aiChanged();
    if (session->columnProfiles.empty())
        return doProfileColumns()
            .then(this, [this, session, request] { return sendInsightsRequest(session, request); })
            .unwrap();
    return sendInsightsRequest(session, request);
}

QFuture<void> SheetStudioViewModel::sendInsightsRequest(const Session& session,
                                                        const std::shared_ptr<ZuvaCancellationToken>& request) {
    // The document asked about went while it was profiled, its profiling failed or the request was cancelled
    // meanwhile: nothing is sent.
    if (request->isCancelled() || !isCurrent(session) || session->columnProfiles.empty()) {
        endAIRequest(session, request);
        return QtFuture::makeReadyFuture();
    }
    // Insights about a document that is gone are dropped; the profiles sent describe the rows as profiled.
    return runForDocument(
        session, assistantRequest(session, request),
        [this, session, request] {
            return [assistant = aiService_, columns = store_.columns(), profiles = session->columnProfiles,
                    total = static_cast<std::int64_t>(store_.visibleRowCount()), settings = this->settings(),
                    language = language_, cancellation = request] {
                return attempt<std::string>([&] {
                    return assistant->summarizeInsights(columns, profiles, total, settings, language, cancellation);
                });
            };
        },
        [this, session, request](Outcome<std::string> outcome) {
            if (request->isCancelled()) return;  // the user's Cancel: the previous insights stay, nothing to show
            if (outcome.value)
                session->aiInsightText = std::move(*outcome.value);
            else
                showToast(outcome.errorText, true);  // the previous insights stay
        });
}

}  // namespace zuva
