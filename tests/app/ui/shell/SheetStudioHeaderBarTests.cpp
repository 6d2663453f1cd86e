// The studio window content with a scripted credits account: the header's controls and their look, the
// language and direction of the whole view, the toast, the loading spinner and the welcome screen's recent files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStackedWidget>
#include <QUrl>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/StudioViewTestSupport.h"
#include "app/ui/look/SheetElidedLabel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetModeSwitcher.h"
#include "app/ui/shell/SheetStudioHeaderBar.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaCreditsHeaderPill.h"
#include "kit-ui/settings/ZuvaScriptedCreditsAccount.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaPaintedButton.h"
#include "kit-ui/toolkit/ZuvaToastBanner.h"
#include "kit/format/ZuvaByteFormatter.h"

namespace zuva {
namespace {

using test::part;

class StudioHeaderTests : public ::testing::Test {
protected:
    test::StudioFixture fixture;
    ZuvaScriptedCreditsAccount account;
    MainSheetStudioView view{fixture.model, account};

    void SetUp() override {
        // As the studio's window keeps it: its content never asks it to grow past this.
        view.setMinimumSize(SheetStudioWindowController::minimumSize);
        view.resize(1380, 860);
        view.show();
    }
    bool shown(const char* name) const {
        QWidget* widget = part(view, name);
        return widget != nullptr && widget->isVisibleTo(&view);
    }
    SheetModeButton* modeButton(const char* name) const { return part<SheetModeButton>(view, name); }
};

// The colour of the button's own paint, away from its label, without anything behind it.
QColor fillOf(QWidget& button) {
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image.pixelColor(4, button.height() / 2);
}

TEST_F(StudioHeaderTests, TheActiveModeButtonIsAccentAtAQuarterAndTheOthersClear) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    const QColor accent = SheetVisualStyle::accent();
    const std::vector<std::pair<const char*, SheetWorkspaceMode>> buttons = {
        {"modeButton.grid", SheetWorkspaceMode::grid},
        {"modeButton.sql", SheetWorkspaceMode::sql},
        {"modeButton.pivot", SheetWorkspaceMode::pivot},
        {"modeButton.clean", SheetWorkspaceMode::clean},
    };
    for (const auto& [clicked, mode] : buttons) {
        test::click(modeButton(clicked));
        EXPECT_EQ(fixture.model.workspaceMode(), mode) << clicked;
        for (const auto& [name, _] : buttons) {
            SheetModeButton* button = modeButton(name);
            const QColor fill = fillOf(*button);
            if (name == clicked) {
                EXPECT_TRUE(button->isActive()) << name;
                EXPECT_EQ(button->textColor(), QColor(Qt::white)) << name;
                EXPECT_NEAR(fill.alphaF(), SheetModeButton::activeFillOpacity, 0.01) << name;
                EXPECT_NEAR(fill.red(), accent.red(), 2) << name;
                EXPECT_NEAR(fill.green(), accent.green(), 2) << name;
                EXPECT_NEAR(fill.blue(), accent.blue(), 2) << name;
            } else {
                EXPECT_FALSE(button->isActive()) << name;
                EXPECT_EQ(button->textColor(), ZuvaGlassTokens::textSecondary) << name;
                EXPECT_EQ(fill.alpha(), 0) << name;
            }
        }
    }
}

TEST_F(StudioHeaderTests, TextsFollowTheControllersLanguage) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    struct Case {
        ZuvaLanguage language;
        std::vector<std::pair<const char*, QString>> texts;
        QString credits;
    };
    const std::vector<Case> cases = {
        {ZuvaLanguage::en,
         {{"modeButton.grid", "Grid"},
          {"modeButton.sql", "SQL & AI"},
          {"modeButton.pivot", "Pivot & Charts"},
          {"modeButton.clean", "Profile & Clean"},
          {"headerOpen", "Open"},
          {"headerExport", "Export"}},
         "Credits"},
        {ZuvaLanguage::tr,
         {{"modeButton.grid", "Tablo"},
          {"modeButton.sql", "SQL & AI"},
          {"modeButton.pivot", "Pivot & Grafik"},
          {"modeButton.clean", "Profil & Temizle"},
          {"headerOpen", "Aç"},
          {"headerExport", "Dışa Aktar"}},
         "Kredi"},
    };
    for (const Case& c : cases) {
        fixture.model.setLanguage(c.language);
        for (const auto& [name, text] : c.texts) EXPECT_EQ(part<QAbstractButton>(view, name)->text(), text) << name;
        EXPECT_EQ(part<QLabel>(view, "creditsPillLabel")->text(), c.credits);
        // The product's name stays.
        EXPECT_EQ(part<QLabel>(view, "headerTitle")->text(), QStringLiteral("ZuvaTable"));
    }
}

TEST_F(StudioHeaderTests, ArabicMirrorsTheWholeWindow) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    const auto brandBeforeActions = [&] {
        const QPoint title = part(view, "headerTitle")->mapTo(&view, QPoint());
        const QPoint gear = part(view, "headerSettings")->mapTo(&view, QPoint());
        return title.x() < gear.x();
    };
    const auto sidebarLeading = [&] { return part(view, "workspaceStack")->mapTo(&view, QPoint()).x() > 0; };
    for (const auto& [language, direction] :
         {std::pair{ZuvaLanguage::ar, Qt::RightToLeft}, std::pair{ZuvaLanguage::en, Qt::LeftToRight}}) {
        fixture.model.setLanguage(language);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.layoutDirection(), direction);
        EXPECT_EQ(part(view, "headerOpen")->layoutDirection(), direction);
        // Menus draw their entries in the application's direction.
        EXPECT_EQ(QGuiApplication::layoutDirection(), direction);
        const bool leftToRight = direction == Qt::LeftToRight;
        EXPECT_EQ(brandBeforeActions(), leftToRight);
        EXPECT_EQ(sidebarLeading(), leftToRight);
    }
}

// The switcher stands on the window's centre line in every language and both directions, clear of the parts beside
// it, down to the smallest window: where the room is short the actions, then the switcher's other modes, show
// their symbols alone, with their titles as tooltips.
TEST_F(StudioHeaderTests, TheModeSwitcherStandsOnTheWindowsCentreLine) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    const auto placed = [&](const char* name) {
        QWidget* widget = part(view, name);
        return QRect(widget->mapTo(&view, QPoint()), widget->size());
    };
    const auto isTitled = [&](const char* name) { return part<ZuvaPaintedButton>(view, name)->isTitleShown(); };
    // Arabic once stood 30 pixels off the centre at the smallest width, and Japanese ran the gear off the window.
    for (const ZuvaLanguage language : ZuvaLanguages::allCases()) {
        fixture.model.setLanguage(language);
        for (const int width : {1380, 1060}) {
            view.resize(width, 860);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            const std::string where = std::string(rawValue(language)) + " " + std::to_string(width);
            const QRect switcher = placed("modeSwitcher");
            EXPECT_LE(std::abs(switcher.center().x() - width / 2), 1) << where;
            const QRect header(part(view, "studioHeader")->mapTo(&view, QPoint()), part(view, "studioHeader")->size());
            EXPECT_LE(std::abs(switcher.center().y() - header.center().y()), 1) << where;
            for (const char* beside : {"headerTitle", "creditsPill", "headerOpen", "headerExport", "headerSettings"}) {
                EXPECT_FALSE(switcher.intersects(placed(beside))) << where << " " << beside;
                EXPECT_TRUE(header.contains(placed(beside))) << where << " " << beside;
            }
            for (const char* action : {"headerOpen", "headerExport"}) {
                const auto* button = part<QAbstractButton>(view, action);
                EXPECT_EQ(button->toolTip(), isTitled(action) ? QString() : button->text()) << where << " " << action;
            }
            for (const SheetModeButton* button : view.findChildren<SheetModeButton*>()) {
                EXPECT_TRUE(button->isTitleShown() || !button->isActive()) << where;
                EXPECT_EQ(button->toolTip(), button->isTitleShown() ? QString() : button->text()) << where;
            }
            if (width == 1380) {
                EXPECT_TRUE(isTitled("headerOpen") && isTitled("modeButton.grid") && isTitled("modeButton.clean"))
                    << where << ": a wide window has room for every title";
            }
        }
    }
    // English keeps every title at the smallest width too.
    fixture.model.setLanguage(ZuvaLanguage::en);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const char* name :
         {"headerOpen", "headerExport", "modeButton.grid", "modeButton.sql", "modeButton.pivot", "modeButton.clean"})
        EXPECT_TRUE(isTitled(name)) << name;
}

TEST_F(StudioHeaderTests, TheCreditsPillShowsTheGivenAccount) {
    auto* pill = part<ZuvaCreditsHeaderPill>(view, "creditsPill");
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->isVisibleTo(&view));
    EXPECT_EQ(&view.creditsAccount(), &account);
    ZuvaCreditsAccountState state;
    state.isSignedIn = true;
    state.profile = ZuvaCreditAccountProfile{};
    state.profile->availableMicros = 42'500'000;
    state.profile->creditUnitMicros = 1'000'000;
    account.setState(state);
    EXPECT_EQ(part<QLabel>(view, "creditsPillLabel")->text(),
              ZuvaCreditsHeaderPill::labelText(state, ZuvaLanguage::en));
    test::click(pill);
    EXPECT_TRUE(pill->isPopoverPresented());
    pill->togglePopover();
}

// While a file is read the welcome screen (or the open document) recedes under a veil that takes its clicks, and
// a card in its middle names the file, its size and folder, in the view's language.
TEST_F(StudioHeaderTests, TheSpinnerAndTheFileShowWhileAFileLoads) {
    EXPECT_FALSE(shown("headerLoading"));
    EXPECT_FALSE(shown("loadingOverlay"));
    const auto file = test::studioFixture("sales.csv");
    for (const auto& [language, caption] :
         {std::pair{ZuvaLanguage::en, "Opening"}, std::pair{ZuvaLanguage::tr, "Açılıyor"}}) {
        fixture.model.setLanguage(language);
        const QFuture<void> opening = fixture.model.perform(studioCommand::openFile(file));
        EXPECT_TRUE(shown("headerLoading"));
        ASSERT_TRUE(shown("loadingOverlay"));
        EXPECT_EQ(part<SheetElidedLabel>(view, "loadingOverlay.caption")->text(), QString::fromUtf8(caption));
        EXPECT_EQ(part<SheetElidedLabel>(view, "loadingOverlay.name")->text(), QStringLiteral("sales.csv"));
        const QString detail = part<SheetElidedLabel>(view, "loadingOverlay.detail")->text();
        EXPECT_TRUE(detail.startsWith(
            toQString(ZuvaByteFormatter::format(static_cast<std::int64_t>(std::filesystem::file_size(file))))))
            << detail.toStdString();
        EXPECT_TRUE(detail.endsWith(toQString(file.parent_path().string()))) << detail.toStdString();
        EXPECT_TRUE(shown("loadingOverlay.progress"));
        // The overlay covers the page under the header; the header stays usable.
        QWidget* page = part<QStackedWidget>(view, "workspaceStack")->isVisibleTo(&view) ? part(view, "workspaceStack")
                                                                                         : part(view, "welcomeView");
        QWidget* hit = view.childAt(page->mapTo(&view, page->rect().center()));
        EXPECT_TRUE(hit == part(view, "loadingOverlay") || part(view, "loadingOverlay")->isAncestorOf(hit));
        EXPECT_EQ(view.childAt(part(view, "headerOpen")->mapTo(&view, QPoint(4, 4))), part(view, "headerOpen"));
        ASSERT_TRUE(test::finish(opening));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model.openInFlight().isLoading(); }));
        EXPECT_FALSE(shown("headerLoading"));
        EXPECT_FALSE(shown("loadingOverlay"));
    }
}

// The loading card takes the welcome block's place: no button or line of text shows cut around it. Closing the
// open document while another file is read stops that read: the card goes and the welcome block shows whole.
TEST_F(StudioHeaderTests, TheLoadingCardStandsAloneOverTheWelcomeScreen) {
    const auto file = test::studioFixture("sales.csv");
    const auto expectAlone = [&](const char* when) {
        ASSERT_TRUE(shown("loadingOverlay")) << when;
        EXPECT_TRUE(shown("welcomeView")) << when;
        for (const char* name : {"welcomeView.openFile", "welcomeView.paste", "welcomeSubtitle", "welcomeTitle"})
            EXPECT_FALSE(shown(name)) << when << " " << name;
        QWidget* card = part(view, "loadingOverlay.card");
        QWidget* hit = view.childAt(card->mapTo(&view, card->rect().center()));
        EXPECT_TRUE(card == hit || card->isAncestorOf(hit)) << when;
    };
    QFuture<void> opening = fixture.model.perform(studioCommand::openFile(file));
    expectAlone("opening");
    ASSERT_TRUE(test::finish(opening));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model.openInFlight().isLoading(); }));
    EXPECT_TRUE(shown("workspaceStack"));

    opening = fixture.model.perform(studioCommand::openFile(file));
    ASSERT_TRUE(shown("loadingOverlay"));
    fixture.model.perform({SheetStudioCommandKind::closeSheet});
    ASSERT_TRUE(test::finish(opening));
    EXPECT_FALSE(fixture.model.openInFlight().isLoading());
    EXPECT_FALSE(shown("loadingOverlay"));
    EXPECT_TRUE(fixture.model.shown().columns.empty());
    for (const char* name : {"welcomeView.openFile", "welcomeView.paste", "welcomeSubtitle", "welcomeTitle"})
        EXPECT_TRUE(shown(name)) << name;
}

// The card's Cancel stops the read: the card goes, and the file never opens. The read's result comes back only
// through the event loop, which does not turn between the open and the click, so the read may end on its worker
// meanwhile: what it read is dropped all the same.
TEST_F(StudioHeaderTests, TheLoadingCardsCancelStopsTheOpen) {
    QFuture<void> opening = fixture.model.perform(studioCommand::openFile(test::studioFixture("sales.csv")));
    ASSERT_TRUE(fixture.model.openInFlight().isLoading());
    ASSERT_TRUE(shown("loadingOverlay.cancel"));
    auto* cancel = part<QAbstractButton>(view, "loadingOverlay.cancel");
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    test::click(cancel);
    EXPECT_FALSE(fixture.model.openInFlight().isLoading());
    EXPECT_FALSE(shown("loadingOverlay"));
    ASSERT_TRUE(test::finish(opening));
    EXPECT_TRUE(fixture.model.shown().columns.empty());
}

// Qt's own texts follow the studio's language with its locale, and every key hint in a text names its keys as
// they do: the SQL run key, the undo and redo tooltips, the sidebar's close and the welcome footer's keys.
TEST_F(StudioHeaderTests, KeyNamesAreTheChosenLanguages) {
    const auto runText = [&] { return part<QAbstractButton>(view, "sqlWorkbench.run")->text(); };
    const auto tip = [&](const char* name) { return part(view, name)->toolTip(); };
    const auto footer = [&] { return part<QLabel>(view, "welcomeView.footerHint")->text(); };
    // Left-to-right isolates around each key name keep it whole in a right-to-left text.
    const auto key = [](const char* name) { return QStringLiteral("\u2066%1\u2069").arg(QString::fromUtf8(name)); };
    const struct {
        ZuvaLanguage language;
        const char *run, *undo, *redo, *close, *open;
    } cases[] = {
        {ZuvaLanguage::tr, "Ctrl+Dönüş", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Shift+W", "Ctrl+O"},
        {ZuvaLanguage::de, "Strg+Return", "Strg+Z", "Strg+Umschalt+Z", "Strg+Umschalt+W", "Strg+O"},
        {ZuvaLanguage::en, "Ctrl+Return", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Shift+W", "Ctrl+O"},
    };
    for (const auto& c : cases) {
        fixture.model.setLanguage(c.language);
        const std::string language(rawValue(c.language));
        EXPECT_TRUE(runText().endsWith(QStringLiteral("(%1)").arg(key(c.run)))) << runText().toStdString();
        EXPECT_TRUE(tip("gridWorkspace.undo").endsWith(QStringLiteral("(%1)").arg(key(c.undo))))
            << tip("gridWorkspace.undo").toStdString();
        EXPECT_TRUE(tip("gridWorkspace.redo").endsWith(QStringLiteral("(%1)").arg(key(c.redo))))
            << tip("gridWorkspace.redo").toStdString();
        EXPECT_TRUE(tip("sidebar.close").endsWith(QStringLiteral("(%1)").arg(key(c.close))))
            << tip("sidebar.close").toStdString();
        EXPECT_TRUE(footer().startsWith(key(c.open))) << footer().toStdString();
        // The words around the keys are the language's own.
        if (c.language == ZuvaLanguage::de) {
            EXPECT_TRUE(tip("gridWorkspace.undo").startsWith(QStringLiteral("Rückgängig"))) << language;
            EXPECT_TRUE(footer().contains(QStringLiteral("Öffnen"))) << language;
        }
    }
}

// The sidebar's file size follows a switch of language at once, in the new language's number format.
TEST_F(StudioHeaderTests, TheSidebarsFileSizeFollowsASwitchAtOnce) {
    const auto file = fixture.home.path() / "sized.csv";
    std::string content = "id,name\n";
    while (content.size() < 1536) content += "1234567,abcdefghijklmnop\n";
    test::writeFile(file, content);
    const QFuture<void> opening = fixture.model.perform(studioCommand::openFile(file));
    ASSERT_TRUE(test::finish(opening));
    const QString english = toQString(ZuvaByteFormatter::format(static_cast<std::int64_t>(content.size())));
    ASSERT_TRUE(english.contains(QLatin1Char('.'))) << english.toStdString();
    QString comma = english;
    comma.replace(QLatin1Char('.'), QLatin1Char(','));
    const std::pair<ZuvaLanguage, QString> cases[] = {
        {ZuvaLanguage::de, comma}, {ZuvaLanguage::ja, english}, {ZuvaLanguage::tr, comma}, {ZuvaLanguage::en, english}};
    for (const auto& [language, size] : cases) {
        fixture.model.setLanguage(language);
        EXPECT_EQ(part<QLabel>(view, "sidebar.factSize")->text(), size) << rawValue(language);
    }
}

// While the controller knows how far the read is, the card's bar fills to it beside its percentage.
TEST_F(StudioHeaderTests, TheLoadingCardFillsItsBarAsTheReadGoesOn) {
    const auto file = fixture.home.path() / "big.csv";
    std::string big = "id,name\n";
    for (int row = 0; row < 200000; ++row) big += std::to_string(row) + ",name\n";
    test::writeFile(file, big);
    // The sign where and as the language writes it, and the file's size with the language's decimal point.
    const QString size = toQString(ZuvaByteFormatter::format(static_cast<std::int64_t>(big.size())));
    ASSERT_TRUE(size.contains(QLatin1Char('.'))) << size.toStdString();
    const struct {
        ZuvaLanguage language;
        const char *whole, *point;
    } cases[] = {
        {ZuvaLanguage::en, "100%", "."}, {ZuvaLanguage::tr, "%100", ","}, {ZuvaLanguage::de, "100\u00A0%", ","}};
    for (const auto& [language, whole, point] : cases) {
        fixture.model.setLanguage(language);
        QStringList percents;
        bool filledAcross = false;
        // Looked at as the controller says, after the card has followed.
        const auto connection =
            QObject::connect(&fixture.model, &SheetStudioViewModel::loadProgressChanged, &view, [&] {
                if (!fixture.model.openInFlight().progress()) return;
                auto* percent = part<QLabel>(view, "loadingOverlay.percent");
                EXPECT_TRUE(percent->isVisibleTo(&view));
                percents << percent->text();
                if (*fixture.model.openInFlight().progress() < 1.0) return;
                QWidget* bar = part(view, "loadingOverlay.progress");
                const QImage image = bar->grab().toImage();
                const int y = image.height() / 2;
                const QRgb accent = SheetVisualStyle::accent().rgb();
                // A sweeping segment never covers both ends at once.
                filledAcross =
                    image.pixel(image.width() / 10, y) == accent && image.pixel(image.width() * 9 / 10, y) == accent;
            });
        const QFuture<void> opening = fixture.model.perform(studioCommand::openFile(file));
        EXPECT_FALSE(part(view, "loadingOverlay.percent")->isVisibleTo(&view)) << "unknown before the read starts";
        EXPECT_TRUE(part<SheetElidedLabel>(view, "loadingOverlay.detail")
                        ->text()
                        .startsWith(QString(size).replace(QLatin1Char('.'), QLatin1String(point))))
            << part<SheetElidedLabel>(view, "loadingOverlay.detail")->text().toStdString();
        ASSERT_TRUE(test::finish(opening));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model.openInFlight().isLoading(); }));
        QObject::disconnect(connection);
        ASSERT_FALSE(percents.isEmpty());
        EXPECT_EQ(percents.back(), QString::fromUtf8(whole));
        EXPECT_TRUE(filledAcross);
    }
}

TEST_F(StudioHeaderTests, AToastRisesAtTheBottomCentreAboveTheFooterAndGoesWhenTheControllerClearsIt) {
    // The welcome footer's text runs under the centre of a narrow window.
    const QWidget* footer = part(view, "welcomeView.footer");
    ASSERT_TRUE(footer);
    for (const bool isError : {false, true}) {
        test::setToastDurationOf(fixture.model, std::chrono::minutes(1));
        (void)fixture.model.perform({.kind = isError ? SheetStudioCommandKind::tellError : SheetStudioCommandKind::tell,
                                     .text = isError ? "Could not read" : "Saved"});
        auto* banner = part<ZuvaToastBanner>(view, "toastBanner");
        ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisibleTo(&view); }));
        EXPECT_EQ(banner->isError(), isError);
        EXPECT_EQ(banner->message(), QString(isError ? "Could not read" : "Saved"));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QRect placed(banner->mapTo(&view, QPoint()), banner->size());
            return placed.bottom() + 1 == view.height() - MainSheetStudioView::toastBottomPadding - footer->height();
        }));
        const QRect placed(banner->mapTo(&view, QPoint()), banner->size());
        EXPECT_LE(std::abs(placed.center().x() - view.width() / 2), 1);
        EXPECT_FALSE(placed.intersects(QRect(footer->mapTo(&view, QPoint()), footer->size())));
        // The controller clears it (a short toast after this one); the view only follows.
        test::setToastDurationOf(fixture.model, std::chrono::milliseconds(1));
        (void)fixture.model.perform({.kind = SheetStudioCommandKind::tell, .text = "Done"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->isVisibleTo(&view); }));
        EXPECT_FALSE(fixture.model.toast().message().has_value());
    }
    EXPECT_TRUE(part(view, "welcomeView")->isVisibleTo(&view));
}

// Every workspace gives up a lane at its bottom while a toast shows (the grid's below its footer); the toast rests
// in it, on the window's centre line and inside the workspace's width, covering none of its content, and the lane
// goes with the toast.
TEST_F(StudioHeaderTests, WithoutABottomBarTheToastRestsInALaneItsWorkspaceGivesUp) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    auto* stack = part<QStackedWidget>(view, "workspaceStack");
    auto* banner = part<ZuvaToastBanner>(view, "toastBanner");
    const auto placed = [&](QWidget* widget) { return QRect(widget->mapTo(&view, QPoint()), widget->size()); };
    for (const auto mode :
         {SheetWorkspaceMode::grid, SheetWorkspaceMode::sql, SheetWorkspaceMode::pivot, SheetWorkspaceMode::clean}) {
        for (const auto language : {ZuvaLanguage::en, ZuvaLanguage::ar}) {
            fixture.model.setLanguage(language);
            fixture.model.perform(studioCommand::showWorkspace(mode));
            test::setToastDurationOf(fixture.model, std::chrono::minutes(1));
            (void)fixture.model.perform(
                {.kind = SheetStudioCommandKind::tell, .text = "Loaded 1,600 rows × 5 cols in 2 ms"});
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return banner->isVisibleTo(&view) &&
                       placed(banner).bottom() + 1 == view.height() - MainSheetStudioView::toastBottomPadding &&
                       stack->contentsMargins().bottom() == banner->height() + MainSheetStudioView::toastBottomPadding +
                                                                MainSheetStudioView::toastLaneGap;
            }));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QRect page = placed(stack->currentWidget());
            const QRect toast = placed(banner);
            EXPECT_FALSE(page.intersects(toast)) << static_cast<int>(mode);
            EXPECT_GE(toast.top() - page.bottom() - 1, MainSheetStudioView::toastLaneGap) << static_cast<int>(mode);
            EXPECT_GE(toast.left(), placed(stack).left());
            EXPECT_LE(toast.right(), placed(stack).right());
            EXPECT_LE(std::abs(toast.center().x() - view.width() / 2), 1);
            test::setToastDurationOf(fixture.model, std::chrono::milliseconds(1));
            (void)fixture.model.perform({.kind = SheetStudioCommandKind::tell, .text = "Done"});
            ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->isVisibleTo(&view); }));
            EXPECT_EQ(stack->contentsMargins().bottom(), 0);
        }
    }
}

// A toast replacing a shown one takes the width of its own text, and one longer than the lane wraps inside it:
// every toast shows its whole text, on the welcome screen and in a workspace.
TEST_F(StudioHeaderTests, EveryToastShowsItsWholeText) {
    auto* banner = part<ZuvaToastBanner>(view, "toastBanner");
    auto* message = part<QLabel>(view, "toastBanner.message");
    const QString longer = QStringLiteral("The sheet was replaced before it was exported; nothing was written.");
    const QString longest =
        QStringLiteral("The sheet was replaced before it was exported; nothing was written. ").repeated(4);
    for (const bool document : {false, true}) {
        if (document) {
            ASSERT_TRUE(fixture.open("sales.csv"));
        }
        for (const QString& text : {QStringLiteral("Saved"), longer, longest}) {
            (void)fixture.model.perform({.kind = SheetStudioCommandKind::tell, .text = text.toStdString()});
            ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisibleTo(&view) && message->text() == text; }));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QRect placed(banner->mapTo(&view, QPoint()), banner->size());
            EXPECT_GE(placed.left(), 0) << text.toStdString();
            EXPECT_LE(placed.right(), view.width()) << text.toStdString();
            if (text == longest) {
                EXPECT_LT(message->width(), message->fontMetrics().horizontalAdvance(text)) << "wraps";
            } else {
                EXPECT_GE(message->width(), message->fontMetrics().horizontalAdvance(text)) << text.toStdString();
            }
            EXPECT_GE(message->height(), message->heightForWidth(message->width())) << text.toStdString();
        }
    }
}

// The drop outline runs in the gutters around the workspace (or the welcome screen): no card, field or button
// lies under its stroke or beside it, in either direction.
TEST_F(StudioHeaderTests, TheDropOutlineRunsClearOfTheContent) {
    ASSERT_TRUE(fixture.open("sales.csv"));
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(test::studioFixture("sales.csv").string().c_str())});
    for (const auto language : {ZuvaLanguage::en, ZuvaLanguage::ar}) {
        fixture.model.setLanguage(language);
        for (const bool document : {true, false}) {
            if (!document) fixture.model.perform({SheetStudioCommandKind::closeSheet});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &enter);
            ASSERT_TRUE(view.isDropTargeted());
            // The stroke, and a pixel more on each side.
            const qreal half = MainSheetStudioView::dropOutlineWidth / 2 + 1;
            const QRectF inner = view.dropOutline().adjusted(half, half, -half, -half);
            const QRectF outer = view.dropOutline().adjusted(-half, -half, half, half);
            const QRectF header(part(view, "studioHeader")->mapTo(&view, QPoint()), part(view, "studioHeader")->size());
            EXPECT_GE(view.dropOutline().top() - half, header.bottom() + 1);
            // Around the workspace beside the sidebar, or the whole width on the welcome screen.
            QWidget* area = document ? part(view, "workspaceStack") : &view;
            EXPECT_NEAR(view.dropOutline().center().x(), area->mapTo(&view, area->rect().center()).x(), 1);
            EXPECT_NEAR(view.dropOutline().width(), area->width() - 10, 1);
            int checked = 0;
            for (QWidget* widget : view.findChildren<QWidget*>()) {
                const bool content = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                                     qobject_cast<ZuvaGlassCard*>(widget);
                if (!content || !widget->isVisibleTo(&view) || header.contains(widget->mapTo(&view, QPoint())))
                    continue;
                const QRectF at(widget->mapTo(&view, QPoint()), widget->size());
                EXPECT_TRUE(inner.contains(at) || !outer.intersects(at))
                    << widget->objectName().toStdString() << " " << document;
                checked += inner.contains(at) ? 1 : 0;
            }
            EXPECT_GE(checked, 3) << "the content inside the outline";
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(&view, &leave);
            if (!document) {
                ASSERT_TRUE(fixture.open("sales.csv"));
            }
        }
    }
}

TEST_F(StudioHeaderTests, TheRecentFilesCardAppearsWithTheList) {
    EXPECT_TRUE(fixture.model.recentFiles().files().empty());
    EXPECT_FALSE(shown("welcomeRecentFiles"));
    ASSERT_TRUE(fixture.open("sales.csv"));
    fixture.model.perform({SheetStudioCommandKind::closeSheet});
    EXPECT_TRUE(shown("welcomeView"));
    EXPECT_TRUE(shown("welcomeRecentFiles"));
}

TEST_F(StudioHeaderTests, WorkspacesAreMadeOnceAcrossDocumentsAndModes) {
    auto* stack = part<QStackedWidget>(view, "workspaceStack");
    std::vector<QWidget*> pages;
    for (int i = 0; i < stack->count(); ++i) pages.push_back(stack->widget(i));
    ASSERT_TRUE(fixture.open("sales.csv"));
    test::click(modeButton("modeButton.sql"));
    fixture.model.perform({SheetStudioCommandKind::closeSheet});
    EXPECT_TRUE(shown("welcomeView"));
    ASSERT_TRUE(fixture.open("regional-sales.csv"));
    // A closed document returns the mode to the grid; the next one opens there.
    EXPECT_EQ(fixture.model.workspaceMode(), SheetWorkspaceMode::grid);
    EXPECT_EQ(stack->currentWidget(), pages.front());
    std::vector<QWidget*> after;
    for (int i = 0; i < stack->count(); ++i) after.push_back(stack->widget(i));
    EXPECT_EQ(after, pages);
}

}  // namespace
}  // namespace zuva
