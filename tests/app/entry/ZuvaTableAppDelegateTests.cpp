// The studio program's lifecycle in this process: quitting asks before unsaved edits are lost, and stops the
// work still running without waiting for it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <csignal>
#include <future>

#include "app/controller/ControllerTestSupport.h"
#include "app/entry/ZuvaTableAppDelegate.h"
#include "app/ui/grid/SheetTableModel.h"
#include "app/ui/grid/VirtualizedSheetTableView.h"
#include "app/ui/popover/MenuBarSheetController.h"
#include "app/ui/shell/SheetStudioWindowController.h"
#include "core/studio/ZuvaTableSettings.h"
#include "kit-ui/menu/ZuvaAppMenuController.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageChoice.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaQtTextTranslator.h"
#include "kit/process/ZuvaProcessRunner.h"
#include "kit/text/ZuvaText.h"
#include "support/FakeChatServer.h"

namespace zuva {
namespace {

// The program's window has the kit's look, as the gallery's pictures do: its font, and text fields whose
// placeholder starts at the leading edge of a right-to-left layout.
TEST(ZuvaTableAppDelegateTests, TheStudioTakesTheKitLook) {
    test::ScopedHome home;
    const QFont saved = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Serif"), 31));
    ZuvaTableAppDelegate delegate;
    EXPECT_EQ(QApplication::font(), ZuvaKitLook::font(ZuvaTextStyle::body));
    QLineEdit field;
    field.setLayoutDirection(Qt::RightToLeft);
    field.setPlaceholderText(QStringLiteral("Ask in plain English"));
    field.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(field.alignment() & (Qt::AlignLeft | Qt::AlignRight), Qt::AlignRight);
    QApplication::setFont(saved);
}

QString keyName() {
    return QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
}

// A studio launched in this process on a socket of its own, in a temporary home, with a sheet open.
class LaunchedStudioTests : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(home.path() / "runtime"); }
    void TearDown() override {
        if (delegate && delegate->window().window()) delegate->window().window()->hide();
    }
    // Launches the studio with `settings` saved first, then opens a one-column sheet.
    void launch(const ZuvaTableSettings& settings = {}) {
        settings.save();
        const QString socket = QString::fromStdString((home.path() / "runtime" / "studio.socket").string());
        ZuvaTableInstanceLink::Claim claim = ZuvaTableInstanceLink::claim(socket, ZuvaTableHandOverRequest{});
        ASSERT_EQ(claim.role, ZuvaTableInstanceLink::Role::primary);
        delegate = std::make_unique<ZuvaTableAppDelegate>();
        delegate->launch({}, std::move(claim), socket);
        model().setLanguage(ZuvaLanguage::en);
        test::loadSheet(model(), test::textColumns({"city"}), test::rowsOf({{"Izmir"}}));
    }
    SheetStudioViewModel& model() const { return delegate->viewModel(); }
    // Settings that send AI requests to `server` as a local model server.
    static ZuvaTableSettings askingServer(const test::FakeChatServer& server) {
        ZuvaTableSettings settings;
        settings.aiProvider = ZuvaAIProvider::ollamaLocal;
        settings.aiEndpointURL = server.endpoint();
        settings.aiModel = "m";
        return settings;
    }
    // Runs the event loop, as the program does, with `script` as its first turn; returns the loop's status, or
    // -1 when nothing ended it within a generous limit.
    static int runLoop(std::function<void()> script) {
        QObject turn;
        QTimer::singleShot(0, &turn, std::move(script));
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        safety.start(120000);
        return QApplication::exec();
    }

    test::ScopedHome home;
    test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", (home.path() / "runtime").string()};
    std::unique_ptr<ZuvaTableAppDelegate> delegate;
};

// With unsaved edits, the menu's Quit, Ctrl+Q and the tray's Quit ask the question that closing the window asks;
// Cancel keeps the studio running, Discard quits.
// A switch of language retitles the whole main menu at once, before any menu is opened: every title of the menu
// bar and the items of a menu never opened, through three languages and back.
TEST_F(LaunchedStudioTests, EveryMenuTitleFollowsASwitchAtOnce) {
    launch();
    QMenuBar* bar = delegate->menuController()->mainMenu();
    ASSERT_NE(bar, nullptr);
    const std::pair<const char*, std::pair<const char*, const char*>> menus[] = {
        {"mainMenu.file", {"File", "Dosya"}},
        {"mainMenu.edit", {"Edit", "Düzen"}},
        {"mainMenu.custom1", {"Data", "Veri"}},
        {"mainMenu.window", {"Window", "Pencere"}},
    };
    for (const ZuvaLanguage language : {ZuvaLanguage::de, ZuvaLanguage::ja, ZuvaLanguage::ar, ZuvaLanguage::en}) {
        model().setLanguage(language);
        const std::string where(rawValue(language));
        for (const auto& [name, words] : menus) {
            auto* menu = bar->findChild<QMenu*>(QString::fromLatin1(name));
            ASSERT_NE(menu, nullptr) << name;
            const QString expected = QString::fromStdString(zuvaText(words.first, words.second, {}, language));
            EXPECT_TRUE(menu->title().contains(expected))
                << where << " " << name << ": " << menu->title().toStdString();
            EXPECT_TRUE(menu->menuAction()->text().contains(expected)) << where << " " << name;
            if (language != ZuvaLanguage::en) {
                EXPECT_FALSE(menu->title().contains(QLatin1String(words.first))) << where;
            }
        }
        auto* open = bar->findChild<QAction*>(QStringLiteral("actionOpen"));
        ASSERT_NE(open, nullptr);
        const QString openTitle = QString::fromStdString(
            zuvaText("Open CSV / XLSX / JSONL / Parquet…", "CSV / XLSX / JSONL / Parquet Aç…", {}, language));
        EXPECT_TRUE(open->text().contains(openTitle)) << where << ": " << open->text().toStdString();
    }
}

TEST_F(LaunchedStudioTests, WithUnsavedEditsEveryQuitAsksFirst) {
    launch();
    test::storeOf(model()).updateCell(0, 0, "edited");
    test::syncFromStore(model());
    ASSERT_TRUE(model().shown().metadata.isDirty);
    int questions = 0;
    std::function<void(SheetUnsavedEditsAnswer)> reply;
    model().onUnsavedEditsQuestion = [&](std::function<void(SheetUnsavedEditsAnswer)> given) {
        ++questions;
        reply = std::move(given);
    };
    QAction* menuQuit = delegate->menuController()->mainMenu()->findChild<QAction*>("mainMenu.app.quit");
    QAction* trayQuit = delegate->menuBarController()->menu()->findChild<QAction*>("trayMenuQuit");
    ASSERT_TRUE(menuQuit && trayQuit);
    QMainWindow* window = delegate->window().window();
    ASSERT_NE(window, nullptr);
    const struct {
        const char* name;
        std::function<void()> quit;
    } quits[] = {
        {"menu Quit", [&] { menuQuit->trigger(); }},
        {"Ctrl+Q", [&] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); }},
        {"tray Quit", [&] { trayQuit->trigger(); }},
    };
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    std::vector<std::string> cancelled;
    bool discarded = false;
    QObject turns;  // the later turn never outlives the test
    const int status = runLoop([&] {
        for (const auto& q : quits) {
            const int before = questions;
            q.quit();
            if (questions != before + 1 || !reply) continue;
            std::exchange(reply, nullptr)(SheetUnsavedEditsAnswer::cancel);
            cancelled.push_back(q.name);
        }
        // A later turn: the loop still runs after the answers.
        QTimer::singleShot(0, &turns, [&] {
            menuQuit->trigger();
            if (!reply) return;
            discarded = true;
            std::exchange(reply, nullptr)(SheetUnsavedEditsAnswer::discard);
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cancelled, (std::vector<std::string>{"menu Quit", "Ctrl+Q", "tray Quit"}));
    EXPECT_TRUE(discarded);
    EXPECT_EQ(questions, 4);
}

// The session manager asks for the data at a logout and at a checkpoint alike, and never says when a logout was
// cancelled. The quit that ends the session does not ask; once the user acts again, a quit is theirs and asks.
TEST_F(LaunchedStudioTests, AfterTheSessionAskedForItsDataTheUsersNextQuitStillAsks) {
    launch();
    test::storeOf(model()).updateCell(0, 0, "edited");
    test::syncFromStore(model());
    int questions = 0;
    std::function<void(SheetUnsavedEditsAnswer)> reply;
    model().onUnsavedEditsQuestion = [&](std::function<void(SheetUnsavedEditsAnswer)> given) {
        ++questions;
        reply = std::move(given);
    };
    // What the application's commitDataRequest runs; a real session manager cannot run here.
    const auto sessionAsksForData = [this] { delegate->sessionAskedForData(); };
    QMainWindow* window = delegate->window().window();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAction* trayQuit = delegate->menuBarController()->menu()->findChild<QAction*>("trayMenuQuit");
    QAction* menuQuit = delegate->menuController()->mainMenu()->findChild<QAction*>("mainMenu.app.quit");
    ASSERT_TRUE(trayQuit && menuQuit);
    QObject turns;
    const int status = runLoop([&] {
        sessionAsksForData();
        // The logout was cancelled; the user goes on and quits with Ctrl+Q.
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        if (questions != 1 || !reply) return QCoreApplication::exit(1);
        std::exchange(reply, nullptr)(SheetUnsavedEditsAnswer::cancel);
        // Again, and the user quits from the tray's menu, which the panel shows: no input event reaches the
        // studio.
        sessionAsksForData();
        trayQuit->trigger();
        if (questions != 2 || !reply) return QCoreApplication::exit(2);
        std::exchange(reply, nullptr)(SheetUnsavedEditsAnswer::cancel);
        // And from the main menu, which a desktop with a global menu shows in its panel, over the bus as well.
        sessionAsksForData();
        menuQuit->trigger();
        if (questions != 3 || !reply) return QCoreApplication::exit(3);
        std::exchange(reply, nullptr)(SheetUnsavedEditsAnswer::cancel);
        // This time the session ends: its quit does not wait for an answer.
        QTimer::singleShot(0, &turns, [&] {
            sessionAsksForData();
            QCoreApplication::quit();
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(questions, 3);
    // And the application's request reaches that handler: the studio is connected to it.
    EXPECT_TRUE(QObject::disconnect(qApp, &QGuiApplication::commitDataRequest, delegate.get(), nullptr));
}

// Text typed into a cell and not yet confirmed with Return is an edit too: a quit commits it, then asks.
TEST_F(LaunchedStudioTests, TextTypedIntoACellIsCountedBeforeAQuitAsks) {
    launch();
    auto* table = delegate->window().window()->findChild<VirtualizedSheetTableView*>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() > 0; }));
    int column = 0;
    while (column < table->model()->columnCount() && !table->sheetModel().columnIdentifier(column)) ++column;
    const QModelIndex cell = table->model()->index(0, column);
    table->setCurrentIndex(cell);
    table->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Ankara"));
    ASSERT_FALSE(model().shown().metadata.isDirty);
    int questions = 0;
    model().onUnsavedEditsQuestion = [&](std::function<void(SheetUnsavedEditsAnswer)> reply) {
        ++questions;
        reply(SheetUnsavedEditsAnswer::cancel);
    };
    QAction* menuQuit = delegate->menuController()->mainMenu()->findChild<QAction*>("mainMenu.app.quit");
    ASSERT_NE(menuQuit, nullptr);
    const int status = runLoop([&] {
        menuQuit->trigger();
        QCoreApplication::exit(questions == 1 ? 0 : 1);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(model().shown().metadata.isDirty);
    EXPECT_EQ(model().store().value(0, 0), "Ankara");
}

// A signal cannot be answered: it ends the studio with edits too, without a question.
TEST_F(LaunchedStudioTests, ASignalQuitsWithoutAsking) {
    launch();
    test::storeOf(model()).updateCell(0, 0, "edited");
    test::syncFromStore(model());
    int questions = 0;
    model().onUnsavedEditsQuestion = [&](std::function<void(SheetUnsavedEditsAnswer)>) { ++questions; };
    delegate->installSignalHandlers();
    const int status = runLoop([] { ::raise(SIGTERM); });
    ::signal(SIGTERM, SIG_DFL);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(questions, 0);
}

// At quit an AI request waiting for its reply ends, and its failure is not shown: nothing reaches the controller
// any more.
TEST_F(LaunchedStudioTests, TheTearDownAtQuitEndsAnAIRequestWaitingForItsReply) {
    // A local model server that takes the request and never answers.
    test::FakeChatServer server{"/api/chat"};
    test::FakeChatServer::Reply never;
    never.stall = true;
    server.reply(never);
    launch(askingServer(server));
    const auto opened = model().toast().message();
    model().setAIPromptText("top cities?");
    const QFuture<void> asked = model().perform({SheetStudioCommandKind::askAIToWriteSQL});
    ASSERT_TRUE(test::spinUntil([&] { return server.requestCount() == 1; }, 20000));
    ASSERT_TRUE(model().session().isRunningAI);

    delegate->tearDown();
    EXPECT_TRUE(asked.isCanceled());
    // The request ends although the server still holds its reply.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(model().toast().message(), opened);
    EXPECT_EQ(server.requestCount(), 1u);  // no fall-back request after a cancel
}

// An AI request still queued behind other work when the studio quits is never sent.
TEST_F(LaunchedStudioTests, AnAIRequestStillQueuedAtQuitIsNeverSent) {
    test::FakeChatServer server{"/api/chat"};
    server.reply(test::FakeChatServer::ollamaChatReply("SELECT 1"));
    launch(askingServer(server));
    // The request waits in the queue behind the held worker.
    test::HeldPool held;
    ASSERT_TRUE(held.drained());
    model().setAIPromptText("top cities?");
    const QFuture<void> asked = model().perform({SheetStudioCommandKind::askAIToWriteSQL});

    delegate->tearDown();
    held.release();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    EXPECT_TRUE(held.blockerFinished());
    EXPECT_TRUE(asked.isCanceled());
    EXPECT_EQ(server.requestCount(), 0u);
}

// A query that would never end stops at quit: its worker does not outlive the quit, whatever the wait for it.
TEST_F(LaunchedStudioTests, AQueryRunningAtQuitStops) {
    launch();
    model().setSQLText("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n");
    const QFuture<void> endless = model().perform({SheetStudioCommandKind::runQuery});
    delegate->tearDown();
    EXPECT_TRUE(endless.isCanceled());
    // It ends only because it was stopped (its time limit is two minutes away and needs the event loop).
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    delegate.reset();
}

// A file whose name is not UTF-8 opens by its bytes, named on the command line of the first start and of a later
// start that hands it over.
TEST(ZuvaTableAppDelegateTests, AFileNamedInAnotherEncodingOpensAtStartAndFromALaterStart) {
    test::ScopedHome home;
    test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", (home.path() / "runtime").string()};
    std::filesystem::create_directories(home.path() / "runtime");
    test::TemporaryFolder folder;
    const std::filesystem::path first = folder.path() / "caf\xE9.csv";  // Latin-1
    const std::filesystem::path later = folder.path() / "\xFE"
                                                        "ehir.csv";  // Latin-5
    test::writeFile(first, "city\nIzmir\n");
    test::writeFile(later, "city\nAnkara\nRome\n");

    // The socket a later start's launcher looks for.
    const QString socket = ZuvaTableInstanceLink::defaultSocketPath();
    ZuvaTableInstanceLink::Claim claim = ZuvaTableInstanceLink::claim(socket, ZuvaTableHandOverRequest{});
    ASSERT_EQ(claim.role, ZuvaTableInstanceLink::Role::primary);
    ZuvaTableAppDelegate delegate;
    SheetStudioViewModel& model = delegate.viewModel();
    const auto opened = [&](const std::filesystem::path& file) {
        return test::spinUntil(
            [&] { return model.shown().metadata.sourceURL == file && !model.openInFlight().isLoading(); }, 30000);
    };
    char program[] = "ZuvaTable";
    std::string firstName = first.string();
    char* firstStart[] = {program, firstName.data()};
    delegate.launch(ZuvaTableHandOverRequest::ofThisProcess(2, firstStart).arguments, std::move(claim), socket);
    EXPECT_TRUE(opened(first)) << model.toast().message().value_or("");
    EXPECT_EQ(model.shown().totalRowCount, 1u);

    // The later start is the launcher, run in the file's folder and naming it relative to it, as
    // `ZuvaTable şehir.csv` in a Latin-5 shell would. It waits for the studio's answer, so it runs beside the
    // event loop.
    const auto stop = ZuvaProcessCancellation::make();
    auto laterStart = std::async(std::launch::async, [&] {
        return ZuvaProcessRunner::run(test::binaryFolder() / "ZuvaTable", {later.filename().string()}, folder.path(),
                                      std::nullopt, false, stop);
    });
    const bool laterOpened = opened(later);
    // A launcher that did not hand over has become a studio of its own.
    if (!laterOpened) stop->cancel();
    const ZuvaProcessResult handedOver = laterStart.get();
    EXPECT_TRUE(laterOpened) << model.toast().message().value_or("");
    EXPECT_EQ(model.shown().totalRowCount, 2u);
    EXPECT_EQ(handedOver.exitCode, 0) << handedOver.stderrString();
    delegate.tearDown();
    if (delegate.window().window()) delegate.window().window()->hide();
}

// A studio that starts in the tray shows menus before it has a window: Qt's own texts and the locale follow the
// stored language from the start, and then every change of it.
TEST(ZuvaTableAppDelegateTests, QtsOwnTextsFollowTheStoredLanguageBeforeAnyWindow) {
    test::ScopedHome home;
    zuvaFollowLanguage(ZuvaLanguage::en);
    ZuvaLanguages::setCurrent(ZuvaLanguage::de);
    {
        ZuvaTableAppDelegate delegate;
        EXPECT_EQ(delegate.window().window(), nullptr);
        EXPECT_EQ(QLineEdit::tr("&Undo"), QString::fromUtf8("&Rückgängig"));
        EXPECT_EQ(keyName(), QStringLiteral("Strg+Return"));
        EXPECT_EQ(QLocale(), zuvaLocale(ZuvaLanguage::de));
        delegate.viewModel().setLanguage(ZuvaLanguage::tr);
        EXPECT_EQ(QLineEdit::tr("&Undo"), QStringLiteral("&Geri al"));
        EXPECT_EQ(QLocale(), zuvaLocale(ZuvaLanguage::tr));
    }
    zuvaFollowLanguage(ZuvaLanguage::en);
}

// The languages Qt ships no catalog for: chosen as the user chooses, a text field's edit menu and a key name read
// the shipped file of Qt's texts.
class QtTextsOfOurOwnTests : public ::testing::TestWithParam<const char*> {};

TEST_P(QtTextsOfOurOwnTests, TheLanguageChoiceBringsThem) {
    const std::string code = GetParam();
    const auto file = std::filesystem::path(ZUVA_TEST_FIXTURES_DIR).parent_path().parent_path() / "resources" /
                      "Localizations" / "qt" / (code + ".json");
    ASSERT_TRUE(std::filesystem::exists(file)) << "resources/Localizations/qt/" << code << ".json is not shipped";
    const auto texts = ZuvaQtTextTranslator::read(file);
    ASSERT_TRUE(texts);
    const auto translated = [&](const char* context, const char* source) { return texts->at(context).at(source); };
    test::ScopedHome home;
    ZuvaTableAppDelegate delegate;
    ZuvaLanguageChoice::choose(*enumFromRaw<ZuvaLanguage>(code),
                               [&](ZuvaLanguage chosen) { delegate.viewModel().setLanguage(chosen); });
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList shown;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) shown << action->text().section(QLatin1Char('\t'), 0, 0);
    for (const char* source : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
        EXPECT_TRUE(shown.contains(translated("QLineEdit", source)))
            << source << " in " << shown.join(", ").toStdString();
    // The file panel's texts, asked as the panel asks.
    for (const char* source : {"Look in:", "File &name:", "Files of type:", "&Open", "New Folder"})
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", source), translated("QFileDialog", source)) << source;
    EXPECT_EQ(keyName(),
              translated("QShortcut", "Ctrl") + translated("QShortcut", "+") + translated("QShortcut", "Return"));
    delegate.viewModel().setLanguage(ZuvaLanguage::en);
    EXPECT_EQ(QLineEdit::tr("&Undo"), QStringLiteral("&Undo"));
}

INSTANTIATE_TEST_SUITE_P(ZuvaTableAppDelegateTests, QtTextsOfOurOwnTests,
                         ::testing::Values("az", "el", "hi", "id", "ms", "nb", "pt-PT", "ro", "sv", "th", "vi"),
                         [](const auto& info) {
                             return QString::fromUtf8(info.param).replace('-', '_').toStdString();
                         });

}  // namespace
}  // namespace zuva
