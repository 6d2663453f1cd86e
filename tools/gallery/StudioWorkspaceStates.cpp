// Gallery states of the studio's workspaces over a real controller holding a small sales sheet: the SQL and
// AI workbench, the profile-and-clean page and the pivot-and-charts page.
#include <QVBoxLayout>

#include "GalleryState.h"
#include "StudioSample.h"
#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/clean/SheetCleanAndProfileView.h"
#include "app/ui/pivot/SheetPivotAndChartsView.h"
#include "app/ui/sql/SheetSQLWorkbenchView.h"

namespace zuva::gallery {
namespace {

// The assistant of the pictures: fixed answers, no network.
class SampleAssistant final : public SheetAIAssistant {
public:
    // The arguments are ignored, so the answer is the same for any prompt, sheet or language, and
    // the cancellation token is not looked at because nothing here takes time.
    std::string generateSQL(const std::string&, const std::vector<SheetColumnSchema>&, const SheetRows&,
                            const ZuvaTableSettings&, ZuvaLanguage,
                            const std::shared_ptr<ZuvaCancellationToken>&) override {
        return "SELECT region, SUM(revenue) AS revenue FROM sheet GROUP BY region ORDER BY revenue DESC;";
    }
    std::string summarizeInsights(const std::vector<SheetColumnSchema>&, const std::vector<SheetColumnProfile>&,
                                  std::int64_t, const ZuvaTableSettings&, ZuvaLanguage,
                                  const std::shared_ptr<ZuvaCancellationToken>&) override {
        // The numbers are written by hand to agree with a sheet of 8 rows: one empty cell is 1 / 8
        // = 12.5%. They do not follow studioSampleSales, so a change to its rows needs a matching
        // change here.
        return "• North leads revenue with 3 of 8 orders.\n• units has one empty cell (12.5%).\n"
               "• 2 orders were returned; both are small.";
    }
};

// A controller owned by `owner`, in the picture's language, holding the sample sheet.
SheetStudioViewModel* sampleController(QObject* owner, const GalleryContext& context) {
    auto* model = new SheetStudioViewModel(std::make_shared<SampleAssistant>(), nullptr, owner);
    // Set before any command is performed, so the open and whatever a scene runs after it happen
    // in the picture's language.
    model->setLanguage(context.language);
    // Waits for the open to end: the scenes take column ids from the store and run queries as soon
    // as this returns, and both need the sheet in place.
    settle(model->perform(studioCommand::openDocument(sampleDocument(studioSampleSales, "sales.csv"))));
    return model;
}

// `holder` with `view` filling it; the holder owns the controller too.
QWidget* filled(QWidget* holder, QWidget* view) {
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return holder;
}

// An empty `query` leaves the workbench as it is after the sheet is opened. Otherwise a known good
// query runs first and `query` then replaces its text, to be run only when `fails` is set. In the
// result state the rows therefore come from the first query, and the two texts must keep asking
// for the same thing.
GalleryScene sqlWorkbench(const GalleryContext& context, const std::string& query, bool fails) {
    auto* holder = new QWidget;
    auto* model = sampleController(holder, context);
    if (!query.empty()) {
        model->setSQLText("SELECT region, SUM(revenue) AS revenue, COUNT(*) AS orders FROM sheet GROUP BY region;");
        settle(model->perform({SheetStudioCommandKind::runQuery}));
        model->setSQLText(query);
        if (fails) settle(model->perform({SheetStudioCommandKind::runQuery}));
    }
    // Only the prompt's text is set and no AI request is performed, so there is nothing to wait
    // for. The empty state gets the prompt too.
    model->setAIPromptText(
        sample(context, "Revenue per region, largest first", "Bölgeye göre ciro, en büyüğü önce").toStdString());
    // The view is made last, when the runs above have ended, so it starts from their finished
    // results.
    return {filled(holder, new SheetSQLWorkbenchView(*model, holder))};
}

GalleryScene cleanWorkspace(const GalleryContext& context, bool withInsight) {
    auto* holder = new QWidget;
    auto* model = sampleController(holder, context);
    if (withInsight) {
        settle(model->perform({SheetStudioCommandKind::askAIForInsights}));
        // Once the C++ escape is read the pattern is \s+$, which matches white space at the end of
        // a text, such as the two blanks in "North  ". It is only filled in; no command here
        // applies it.
        model->setRegexPattern("\\s+$");
        model->perform(studioCommand::chooseDedupeColumn(model->store().columnId(0)));
    } else {
        settle(model->perform({SheetStudioCommandKind::profileColumns}));
    }
    return {filled(holder, new SheetCleanAndProfileView(*model, holder))};
}

GalleryScene pivotWorkspace(const GalleryContext& context, SheetAggregateKind aggregate) {
    auto* holder = new QWidget;
    auto* model = sampleController(holder, context);
    // Starts from the session's own choice and replaces three fields, so the rest keep their
    // values. The columns are taken by position, so reordering the sample's columns changes what
    // is grouped and added up.
    SheetPivotChoice choice = model->session().pivotChoice;
    choice.groupBy = model->store().columnId(0);
    choice.value = model->store().columnId(3);
    choice.aggregate = aggregate;
    // The choice must go in first: computePivot is sent without one, so it has to work from what
    // the model already holds.
    model->perform(studioCommand::choosePivot(choice));
    settle(model->perform({SheetStudioCommandKind::computePivot}));
    return {filled(holder, new SheetPivotAndChartsView(*model, holder))};
}

// Making this object is what hands over the list; nothing uses its name. The entries hold lambdas
// and no widgets, as Qt needs its application object before a widget can be made.
const GalleryRegistrar registrar([] {
    const QSize workbenchSize(980, 640);
    return std::vector<GalleryState>{
        {"studio.sql-workbench.empty", workbenchSize, GalleryBackground::ground(),
         [](const GalleryContext& context) { return sqlWorkbench(context, {}, false); }},
        {"studio.sql-workbench.result", workbenchSize, GalleryBackground::ground(),
         [](const GalleryContext& context) {
             return sqlWorkbench(
                 context, "SELECT region, SUM(revenue) AS revenue, COUNT(*) AS orders\nFROM sheet\nGROUP BY region;",
                 false);
         }},
        {"studio.sql-workbench.error", workbenchSize, GalleryBackground::ground(),
         [](const GalleryContext& context) {
             // The column `revnue` does not match the `revenue` of the other queries; correcting
             // the spelling would take away the error this state needs.
             return sqlWorkbench(context, "SELECT region, SUM(revnue) FROM sheet GROUP BY region;", true);
         }},
        {"studio.clean-workspace.profiles",
         {1000, 760},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return cleanWorkspace(context, false); }},
        {"studio.clean-workspace.insight",
         {1000, 760},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return cleanWorkspace(context, true); }},
        {"studio.pivot-workspace.sum",
         {900, 420},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return pivotWorkspace(context, SheetAggregateKind::sum); }},
        {"studio.pivot-workspace.count",
         {900, 420},
         GalleryBackground::ground(),
         [](const GalleryContext& context) { return pivotWorkspace(context, SheetAggregateKind::count); }},
    };
});

}  // namespace
}  // namespace zuva::gallery
