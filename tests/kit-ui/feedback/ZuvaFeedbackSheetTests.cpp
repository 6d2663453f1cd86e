/*
 * Drives the feedback sheet the way a user does, with typed keys and mouse clicks, and reads the
 * outcome back from its widgets and from the state object behind them. The Sheet helper builds and
 * shows one view, finds its children by object name and counts calls of the close callback. Tests
 * that submit start a fake server first, hand its base URL to the sheet and run the event loop
 * until a receipt or an error comes up. A ComposerHome opens each test, so it is destroyed after
 * the sheets that were made under it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QUrl>
#include <QUrlQuery>
#include <memory>
#include <string>
#include <vector>

#include "FeedbackTestSupport.h"
#include "kit-ui/brand/ZuvaBrandMark.h"
#include "kit-ui/feedback/ZuvaFeedbackSheet.h"
#include "kit-ui/feedback/ZuvaFeedbackSheetParts.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/feedback/ZuvaFeedbackService.h"
#include "kit/process/ZuvaOpener.h"
#include "support/FakeHTTPServer.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using L = ZuvaLanguage;
using test::ComposerHome;
using test::FakeHTTPServer;
using test::RecordedOpens;
using ZuvaFeedbackSheetParts::AccentButton;
using ZuvaFeedbackSheetParts::KindTile;
using ZuvaFeedbackSheetParts::ScreenshotTile;

// The footer and the browser URL are both expected to carry "2.4.1" alone; the build "311" appears
// in none of the expected texts.
const ZuvaAppVersion version("2.4.1", "311");

// Owns one shown view. The close callback captures this object's address, so a Sheet has to stay
// where it was constructed: after a move, the callback would still count on the old object.
struct Sheet {
    explicit Sheet(L language = L::en, bool closable = true, std::optional<std::string> baseURL = std::nullopt,
                   std::string appName = "ZuvaTable") {
        std::function<void()> onClose;
        // With closable false the std::function stays empty, which is how the view learns that it
        // has no close action.
        if (closable) onClose = [this] { ++closes; };
        view = std::make_unique<ZuvaFeedbackSheet>(appName, version, ZuvaProductPalette::deepCyan, language,
                                                   std::move(baseURL), onClose);
        // Position and height checks therefore run at the smallest size the sheet allows.
        view->resize(ZuvaFeedbackSheet::minimumSheetSize);
        view->show();
    }
    template <typename T = QWidget>
    T* find(const QString& name) const {
        // Searches all descendants and gives null when the name is absent or the widget is not a
        // T, so the same call serves to prove that a widget was not built.
        return view->findChild<T*>(name);
    }
    // Shown, as far as the sheet's own visibility goes.
    bool shows(const QString& name) const {
        auto* widget = find(name);
        // A missing widget counts as not shown, so a false result does not tell a hidden row from
        // one that was never created.
        return widget && widget->isVisibleTo(view.get());
    }
    void click(const QString& name) const {
        auto* button = find<QAbstractButton>(name);
        // A fatal assertion returns from this helper alone. The calling test records the failure
        // and carries on with its next line.
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The reference lasts as long as somebody holds the shared pointer. A test that needs the
    // state after the view is gone copies view->state() instead.
    ZuvaFeedbackSheetState& state() const { return *view->state(); }
    // Types the e-mail, title and details key by key, so the text passes through the fields' own
    // editing path. The name stays empty, and the submitting tests get through without it.
    void fillIn() const {
        QTest::keyClicks(find<QLineEdit>("feedbackSheet.email"), "sam@example.com");
        QTest::keyClicks(find<QLineEdit>("feedbackSheet.title"), "Totals vanish");
        QTest::keyClicks(find<QPlainTextEdit>("feedbackSheet.details"), "The totals row is empty after export.");
    }

    std::unique_ptr<ZuvaFeedbackSheet> view;
    // Stays 0 for a sheet built with closable false, because no callback exists to raise it.
    int closes = 0;
};

// Names that must resolve in a new closable sheet, visible or not: the hint and error rows are
// listed although they start hidden. "feedbackSheet.close" belongs here because the layout test
// uses the default closable sheet.
const QString objectNames[] = {
    "feedbackSheet.email",  "feedbackSheet.name",          "feedbackSheet.title", "feedbackSheet.details",
    "feedbackSheet.paste",  "feedbackSheet.chooseImage",   "feedbackSheet.hint",  "feedbackSheet.error",
    "feedbackSheet.submit", "feedbackSheet.openInBrowser", "feedbackKind.bug",    "feedbackKind.feature",
    "feedbackKind.new_app", "feedbackKind.general",        "feedbackSheet.close",
};

TEST(ZuvaFeedbackSheetTests, LaysItselfOutForItsLanguage) {
    ComposerHome home;
    struct Case {
        L language;
        Qt::LayoutDirection direction;
        QString submit, heading;
    };
    // Empty strings for submit and heading mean that the texts of that language are not compared,
    // just the direction and the presence of the widgets.
    const Case cases[] = {
        {L::en, Qt::LeftToRight, "Send Feedback", "We continuously improve our programs by listening to you"},
        {L::tr, Qt::LeftToRight, "Geri Bildirimi Gönder", "Sizi dinleyerek programlarımızı sürekli geliştiriyoruz"},
        {L::ar, Qt::RightToLeft, {}, {}},
        {L::fa, Qt::RightToLeft, {}, {}},
        {L::he, Qt::RightToLeft, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.language)));
        Sheet sheet(c.language);
        EXPECT_EQ(sheet.view->objectName(), "feedbackSheet");
        EXPECT_EQ(sheet.view->layoutDirection(), c.direction);
        // A child is checked as well, since the direction has to reach the controls and not stop
        // at the sheet itself.
        EXPECT_EQ(sheet.find("feedbackSheet.submit")->layoutDirection(), c.direction);
        EXPECT_GE(sheet.view->minimumWidth(), 560);
        EXPECT_GE(sheet.view->minimumHeight(), 540);
        for (const QString& name : objectNames) EXPECT_NE(sheet.find(name), nullptr) << name.toStdString();
        // The details start at the leading edge, as the one-line fields do, whatever their text's direction.
        auto* details = sheet.find<QPlainTextEdit>("feedbackSheet.details");
        // Latin text on purpose of the check: in an Arabic sheet it still runs left to right, yet
        // its line has to begin at the right edge.
        details->setPlainText("Totals");
        // Lets pending layout work finish, so that the cursor rectangle below is measured on the
        // final geometry.
        QCoreApplication::processEvents();
        // A cursor made from a document sits at position 0, so this rectangle marks where the text
        // begins.
        const QRect start = details->cursorRect(QTextCursor(details->document()));
        // Compares two booleans. For English the start lies in the left half, giving false ==
        // false; for Arabic it lies in the right half, giving true == true.
        EXPECT_EQ(start.center().x() > details->viewport()->width() / 2, c.direction == Qt::RightToLeft);
        if (!c.submit.isEmpty()) {
            EXPECT_EQ(sheet.find<QAbstractButton>("feedbackSheet.submit")->text(), c.submit);
            EXPECT_EQ(sheet.find<QLabel>("feedbackSheet.heading")->text(), c.heading);
        }
    }
}

TEST(ZuvaFeedbackSheetTests, TheSubtitleAndFooterNameTheApp) {
    ComposerHome home;
    Sheet english(L::en);
    EXPECT_EQ(english.find<QLabel>("feedbackSheet.subtitle")->text(),
              "Spotted a bug in ZuvaTable, have a feature wish, or a new app idea? Share your email and an optional "
              "screenshot.");
    EXPECT_EQ(english.find<QLabel>("feedbackSheet.footer")->text(), "ZuvaTable v2.4.1");
    Sheet turkish(L::tr);
    EXPECT_TRUE(turkish.find<QLabel>("feedbackSheet.subtitle")->text().startsWith("ZuvaTable içinde bir hata mı"));
}

TEST(ZuvaFeedbackSheetTests, TheEmblemIsTheAppsOrTheRunningAppsMark) {
    ComposerHome home;
    const Sheet known(L::en, true, std::nullopt, "ZuvaTable");
    // The name "ZuvaTable" resolves to a known identity and gets that app's mark. "Some Other
    // Tool" below matches none and falls back to the mark of the running app.
    const ZuvaBrandMarkStyle knownStyle = known.view->findChild<ZuvaBrandMark*>()->style();
    EXPECT_EQ(knownStyle.kind, ZuvaBrandMarkStyle::Kind::app);
    EXPECT_EQ(knownStyle.identity, ZuvaAppIdentity::zuvaTable);
    const Sheet unknown(L::en, true, std::nullopt, "Some Other Tool");
    EXPECT_EQ(unknown.view->findChild<ZuvaBrandMark*>()->style().kind, ZuvaBrandMarkStyle::Kind::currentApp);
}

TEST(ZuvaFeedbackSheetTests, ClosingExistsOnlyWithAnOnClose) {
    ComposerHome home;
    FakeHTTPServer server;
    // This reply has a reference code but neither a message nor an attachment count, and the
    // receipt must still appear.
    server.reply("POST", test::feedbackPath, FakeHTTPServer::Reply::json(200, R"({"reference_code":"FB-9"})"));
    for (const bool closable : {true, false}) {
        SCOPED_TRACE(closable);
        Sheet sheet(L::en, closable, server.baseURL());
        EXPECT_EQ(sheet.find("feedbackSheet.close") != nullptr, closable);
        // Keyboard focus takes effect only in an active window, so activation is awaited before
        // the name field is focused.
        sheet.view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.view.get()));
        sheet.find<QLineEdit>("feedbackSheet.name")->setFocus();
        // Escape goes to the text field and not to the sheet, so it has to travel up from the
        // focused child to count as a close.
        QTest::keyClick(sheet.find("feedbackSheet.name"), Qt::Key_Escape);
        EXPECT_EQ(sheet.closes, closable ? 1 : 0);
        if (closable) sheet.click("feedbackSheet.close");
        // The counter runs on through the closable pass: 1 after Escape, 2 after the close button,
        // 3 after the receipt's done button. In the other pass it remains 0.
        EXPECT_EQ(sheet.closes, closable ? 2 : 0);

        sheet.fillIn();
        sheet.click("feedbackSheet.submit");
        // The reply arrives through the event loop, so events are pumped until the receipt
        // replaces the composer.
        ASSERT_TRUE(test::processEventsUntil([&] { return sheet.shows("feedbackSheet.receipt"); }));
        EXPECT_EQ(sheet.find("feedbackSheet.done") != nullptr, closable);
        if (closable) sheet.click("feedbackSheet.done");
        EXPECT_EQ(sheet.closes, closable ? 3 : 0);
        EXPECT_TRUE(sheet.view->isVisible());  // the view never closes itself
    }
}

TEST(ZuvaFeedbackSheetTests, TheReceiptShowsTheReferenceAndTheAttachments) {
    ComposerHome home;
    struct Case {
        int attachments;
        std::optional<QString> count;
    };
    // Zero attachments expect no count label at all, rather than a label reading 0; three expect
    // the camera sign followed by 3.
    const Case cases[] = {{0, std::nullopt}, {3, QString::fromUtf8("\U0001F4F7 3")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attachments);
        FakeHTTPServer server;
        // For the second case the body reads
        // {"reference_code":"VQX-77","attachments_count":3,"message":"Got it, thanks."}.
        server.reply("POST", test::feedbackPath,
                     FakeHTTPServer::Reply::json(201, R"({"reference_code":"VQX-77","attachments_count":)" +
                                                          std::to_string(c.attachments) +
                                                          R"(,"message":"Got it, thanks."})"));
        Sheet sheet(L::en, true, server.baseURL());
        sheet.fillIn();
        // Files go straight into the state, one call per file, which avoids the file chooser. The
        // second case adds s0.png, s1.png and s2.png.
        for (int i = 0; i < c.attachments; ++i)
            sheet.state().addScreenshotFiles({home.file("s" + std::to_string(i) + ".png", test::imageBytes("PNG"))});
        // A new composer starts on the feature kind, so picking bug makes the later check prove
        // that the choice was kept and not merely reset to the default.
        sheet.click("feedbackKind.bug");
        sheet.click("feedbackSheet.submit");
        ASSERT_TRUE(test::processEventsUntil([&] { return sheet.shows("feedbackSheet.receipt"); }));

        EXPECT_FALSE(sheet.shows("feedbackSheet.composer"));
        EXPECT_EQ(sheet.find<QLabel>("feedbackSheet.reference")->text(), "Reference: VQX-77");
        EXPECT_EQ(sheet.find<QLabel>("feedbackSheet.receiptMessage")->text(), "Got it, thanks.");
        auto* count = sheet.find<QLabel>("feedbackSheet.attachmentsCount");
        // Maps a missing label to nullopt, so absence and text are covered by one comparison.
        EXPECT_EQ(count ? std::optional(count->text()) : std::nullopt, c.count);

        // A new note: the composer again, kind and e-mail kept, title and details empty.
        sheet.click("feedbackSheet.sendAnother");
        // Widgets released with deleteLater survive until their DeferredDelete event is handled.
        // Forcing that event here lets the next line show that the receipt is really gone, not
        // just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(sheet.find("feedbackSheet.receipt"));
        EXPECT_TRUE(sheet.shows("feedbackSheet.composer"));
        EXPECT_TRUE(sheet.find<KindTile>("feedbackKind.bug")->isSelected());
        EXPECT_EQ(sheet.find<QLineEdit>("feedbackSheet.email")->text(), "sam@example.com");
        EXPECT_EQ(sheet.find<QLineEdit>("feedbackSheet.title")->text(), "");
        EXPECT_EQ(sheet.find<QPlainTextEdit>("feedbackSheet.details")->toPlainText(), "");
        EXPECT_FALSE(sheet.shows("feedbackSheet.screenshots"));
    }
}

TEST(ZuvaFeedbackSheetTests, OpenInBrowserHandsOverTheSelectedKindOnly) {
    ComposerHome home;
    RecordedOpens opens;
    // No server is needed behind this address: the click only builds a URL from it and passes it
    // to the opener, where RecordedOpens collects it.
    Sheet sheet(L::en, true, "http://127.0.0.1:9");
    EXPECT_TRUE(sheet.find<KindTile>("feedbackKind.feature")->isSelected());  // a new composer
    sheet.fillIn();
    sheet.click("feedbackKind.bug");
    EXPECT_TRUE(sheet.find<KindTile>("feedbackKind.bug")->isSelected());
    EXPECT_FALSE(sheet.find<KindTile>("feedbackKind.feature")->isSelected());
    sheet.click("feedbackSheet.openInBrowser");
    ASSERT_EQ(opens.urls.size(), 1u);
    const QUrl url(toQString(opens.urls[0]));
    EXPECT_EQ(url.host(), "127.0.0.1");
    // The path starts with the sheet's language, here "en".
    EXPECT_EQ(url.path(), "/en/feedback");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("type"), "bug");
    // The app name is sent in lower case, so "ZuvaTable" becomes "zuvatable".
    EXPECT_EQ(query.queryItemValue("app"), "zuvatable");
    EXPECT_EQ(query.queryItemValue("version"), "2.4.1");
    EXPECT_FALSE(opens.urls[0].find("Totals") != std::string::npos);  // nothing typed goes along
    // Going to the browser must not clear what was typed into the sheet.
    EXPECT_EQ(sheet.state().subject(), "Totals vanish");
}

TEST(ZuvaFeedbackSheetTests, WhileSendingOnlyTheSubmitButtonWaits) {
    ComposerHome home;
    FakeHTTPServer server;
    // With the reply held back, the sheet stays in its sending state for as long as the checks
    // below take.
    test::stallFeedback(server);
    Sheet sheet(L::en, true, server.baseURL());
    sheet.fillIn();
    sheet.click("feedbackSheet.submit");
    // Once the request has reached the server, sending is certainly under way; the event pass
    // after it lets the widgets catch up.
    ASSERT_TRUE(server.waitForRequests(1, 10));
    QCoreApplication::processEvents();

    auto* submit = sheet.find<AccentButton>("feedbackSheet.submit");
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_TRUE(submit->isBusy());
    EXPECT_EQ(submit->text(), "Sending…");
    for (const char* name : {"feedbackSheet.email", "feedbackSheet.name", "feedbackSheet.title",
                             "feedbackSheet.details", "feedbackSheet.paste", "feedbackSheet.chooseImage",
                             "feedbackSheet.openInBrowser", "feedbackKind.general", "feedbackSheet.close"})
        EXPECT_TRUE(sheet.find(name)->isEnabled()) << name;
    // The text cursor still stands behind the title typed earlier, so these keys append and give
    // "Totals vanish later".
    QTest::keyClicks(sheet.find("feedbackSheet.title"), " later");
    EXPECT_EQ(sheet.state().subject(), "Totals vanish later");
    sheet.click("feedbackKind.general");
    EXPECT_EQ(sheet.state().kind(), ZuvaFeedbackKind::general);

    // Stopping the server ends the pending request without an answer. The submission fails, which
    // must free the button again and bring up the error row.
    server.stop();
    ASSERT_TRUE(test::processEventsUntil([&] { return submit->isEnabled(); }));
    EXPECT_FALSE(submit->isBusy());
    EXPECT_EQ(submit->text(), "Send Feedback");
    EXPECT_TRUE(sheet.shows("feedbackSheet.error"));
}

TEST(ZuvaFeedbackSheetTests, AResultArrivingAfterTheViewWentStaysInTheState) {
    ComposerHome home;
    FakeHTTPServer server;
    test::stallFeedback(server);
    // Declared outside the inner block, so this pointer outlives the sheet and keeps the state
    // alive when the view is destroyed.
    std::shared_ptr<ZuvaFeedbackSheetState> state;
    {
        Sheet sheet(L::en, true, server.baseURL());
        sheet.fillIn();
        sheet.click("feedbackSheet.submit");
        state = sheet.view->state();
        // The request must be in flight before the block ends; otherwise the sheet could vanish
        // before anything was sent.
        ASSERT_TRUE(server.waitForRequests(1, 10));
    }
    // The failure is triggered after the view was destroyed, so the result can land only in the
    // state.
    server.stop();
    ASSERT_TRUE(test::processEventsUntil([&] { return !state->isSubmitting(); }));
    EXPECT_TRUE(state->errorMessage());
}

TEST(ZuvaFeedbackSheetTests, ScreenshotTilesHintAndErrorRow) {
    ComposerHome home;
    Sheet sheet;
    EXPECT_FALSE(sheet.shows("feedbackSheet.screenshots"));
    EXPECT_FALSE(sheet.shows("feedbackSheet.hint"));
    EXPECT_FALSE(sheet.shows("feedbackSheet.error"));

    QGuiApplication::clipboard()->setImage(QImage::fromData(QByteArray::fromStdString(test::imageBytes("PNG"))));
    sheet.click("feedbackSheet.paste");
    // Empties the clipboard by giving it a data object without content, which the clipboard then
    // owns. The image was already taken by the click above, and the last paste in this test relies
    // on finding none.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    EXPECT_TRUE(sheet.shows("feedbackSheet.hint"));
    EXPECT_EQ(sheet.find<QLabel>("feedbackSheet.hint")->text(), "Screenshot pasted from clipboard.");

    // A picture, a WebP picture and bytes that are no picture: every one gets a tile, only pictures a thumbnail.
    const auto big = home.file("big.png", ZuvaFeedbackService::maxScreenshotBytes + 1);
    // Stands in for the file dialog, which would wait for a user. The second file is one byte over
    // the limit, so it is refused and causes the error checked below, while the other two are
    // accepted.
    sheet.state().setFileChooser([&] {
        return std::optional(std::vector{home.file("a.webp", test::imageBytes("WEBP", {300, 100})), big,
                                         home.file("junk.png", "not a picture")});
    });
    sheet.click("feedbackSheet.chooseImage");
    const auto tiles = sheet.view->findChildren<ScreenshotTile*>("feedbackSheet.screenshot");
    // One pasted image, a.webp and junk.png make three. The oversized file gets no tile.
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_TRUE(tiles[0]->hasThumbnail());
    EXPECT_TRUE(tiles[1]->hasThumbnail());
    EXPECT_FALSE(tiles[2]->hasThumbnail());
    // A tile without a picture keeps the standard width, so the strip does not shift with
    // unreadable files.
    EXPECT_EQ(tiles[2]->width(), ScreenshotTile::tileWidth);
    // Tiles added to a shown sheet get their full height.
    QCoreApplication::processEvents();
    EXPECT_TRUE(tiles[0]->isVisible());
    EXPECT_GE(sheet.find("feedbackSheet.screenshots")->height(), tiles[0]->sizeHint().height());
    EXPECT_TRUE(sheet.shows("feedbackSheet.error"));
    EXPECT_EQ(sheet.find<QLabel>("feedbackSheet.errorMessage")->text(), "Each screenshot must be smaller than 5 MB.");

    // The error row sits between the screenshots card and the action row.
    const int errorTop = sheet.find("feedbackSheet.error")->mapTo(sheet.view.get(), QPoint()).y();
    // The widgets may have different parents, so their tops are mapped to the sheet's coordinates
    // before they are compared.
    EXPECT_GT(errorTop, sheet.find("feedbackSheet.screenshots")->mapTo(sheet.view.get(), QPoint()).y());
    EXPECT_LT(errorTop, sheet.find("feedbackSheet.submit")->mapTo(sheet.view.get(), QPoint()).y());

    // Removing every tile hides the strip; the hint stays. The next paste clears the error.
    while (auto* remove = sheet.find<QAbstractButton>("feedbackSheet.removeScreenshot")) {
        QTest::mouseClick(remove, Qt::LeftButton);
        // Without this, the tile just removed could still be waiting for deletion, and the loop
        // condition would find its button again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(sheet.state().screenshots().empty());
    EXPECT_FALSE(sheet.shows("feedbackSheet.screenshots"));
    EXPECT_TRUE(sheet.shows("feedbackSheet.hint"));
    // The clipboard is empty by now, so this paste adds nothing, yet it still clears the old error
    // and replaces the hint.
    sheet.click("feedbackSheet.paste");
    EXPECT_FALSE(sheet.shows("feedbackSheet.error"));
    EXPECT_EQ(sheet.find<QLabel>("feedbackSheet.hint")->text(),
              "No image found on the clipboard right now. Take a screenshot first, then click Paste.");
}

TEST(ZuvaFeedbackSheetTests, TypedTextReachesTheStateAndBack) {
    ComposerHome home;
    Sheet sheet;
    QTest::keyClicks(sheet.find("feedbackSheet.name"), "Deniz");
    QTest::keyClicks(sheet.find("feedbackSheet.details"), "Line one");
    EXPECT_EQ(sheet.state().senderName(), "Deniz");
    EXPECT_EQ(sheet.state().message(), "Line one");
    sheet.state().setSubject("Set by the state");
    // Read without running the event loop, so the state has to update the field during setSubject
    // itself.
    EXPECT_EQ(sheet.find<QLineEdit>("feedbackSheet.title")->text(), "Set by the state");
}

}  // namespace
}  // namespace zuva
