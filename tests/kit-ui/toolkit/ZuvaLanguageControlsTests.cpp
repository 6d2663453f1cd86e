/*
 * Drives the language picker, the menu button and the choice functions beneath them, then the
 * functions that apply a language to widgets and to Qt's own texts. A choice travels from a menu
 * action to the stored value, then to the callback or signal, and the control takes on the new
 * language once its caller hands it back through setLanguage. The controls read the stored choice
 * when they are built and again when shown, so the fixture's tests store a value before building
 * one. The fixture keeps that stored value and the locale variables to itself. The translation
 * test changes texts for the whole process, so it ends by going back to English.
 */
#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageChoice.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaLanguageMenu.h"
#include "kit-ui/toolkit/ZuvaLanguageMenuButton.h"
#include "kit-ui/toolkit/ZuvaLanguagePicker.h"
#include "kit-ui/toolkit/ZuvaMenuChipButton.h"
#include "kit/platform/ZuvaUserDefaults.h"
#include "kit/text/ZuvaLanguagePersistenceGuard.h"
#include "support/TestSupport.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using L = ZuvaLanguage;

// A private home whose system languages none of the 37 match, so the system language resolves to English.
class LanguageControlsTest : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the home is in place before the
    // variables change and outlasts them.
    test::ScopedHome home;
    // LANGUAGE, LC_ALL and LC_MESSAGES rank above LANG in the usual locale lookup. A value
    // inherited from the machine in one of these three would decide the system language instead of
    // the LANG below.
    test::ScopedEnvironment language{"LANGUAGE", std::nullopt};
    test::ScopedEnvironment all{"LC_ALL", std::nullopt};
    test::ScopedEnvironment messages{"LC_MESSAGES", std::nullopt};
    // A well-formed locale that is not among the languages. The tests rely on this by expecting
    // L::en whenever the system entry is chosen.
    test::ScopedEnvironment lang{"LANG", std::string("kl_GL.UTF-8")};

    // Reads the defaults anew on each call, so a callback can check what is stored at the very
    // moment it runs.
    static std::optional<std::string> stored() {
        return ZuvaUserDefaults::standard().string(ZuvaLanguages::defaultsKey);
    }
    static void store(const std::string& code) {
        ZuvaUserDefaults::standard().setString(ZuvaLanguages::defaultsKey, code);
    }
    // The depth is read under the guard's own lock, which is released on return. Callers get a
    // copy, good for comparing before and after a choice.
    static std::int64_t guardDepth() {
        auto& guard = ZuvaLanguagePersistenceGuard::shared();
        std::lock_guard lock(guard.lock);
        return guard.suppressDepth;
    }
    // Gives null when no entry has the name. Tests that trigger the result directly depend on the
    // entry being there.
    static QAction* action(QMenu& menu, const QString& name) { return menu.findChild<QAction*>(name); }
    // An entry counts as marked when it has an icon. The names come back in menu order, so
    // comparing with a one-element vector checks both which entry is marked and that no other is.
    static std::vector<QString> markedEntries(QMenu& menu) {
        std::vector<QString> marked;
        for (QAction* each : menu.actions())
            if (!each->icon().isNull()) marked.push_back(each->objectName());
        return marked;
    }
};

// The callback gets the resolved language, here English, while the store must keep the word
// "system". Otherwise the app would stop following the system after its first switch. Starting
// from "tr" shows that "system" was written by this call.
TEST_F(LanguageControlsTest, SystemLanguageWhoseOnSelectSwitchesTheAppLeavesSystemStored) {
    store("tr");
    std::vector<L> selected;
    const auto depthBefore = guardDepth();
    ZuvaLanguageChoice::chooseSystem([&](L language) {
        selected.push_back(language);
        // This call comes while chooseSystem is still running, the moment at which "en" could
        // overwrite the stored "system".
        ZuvaLanguages::setCurrent(language);  // the app switches its texts
    });
    EXPECT_EQ(selected, std::vector<L>{L::en});
    EXPECT_EQ(stored(), "system");
    // Each suppression must be paired with a release. A depth left above its starting value would
    // outlast this choice and reach later ones.
    EXPECT_EQ(guardDepth(), depthBefore);
    EXPECT_EQ(guardDepth(), 0);
    // The words of the title follow the language passed in, while the name in brackets is that of
    // the resolved system language, so Turkish gives "Sistem Dili (English)".
    EXPECT_EQ(ZuvaLanguageChoice::systemEntryTitle(L::en), "System Language (English)");
    EXPECT_EQ(ZuvaLanguageChoice::systemEntryTitle(L::tr), "Sistem Dili (English)");
}

TEST_F(LanguageControlsTest, ChoosingALanguageStoresItThenCallsBack) {
    store("system");
    std::vector<L> selected;
    // The check inside the callback fixes the order: a listener that reads the defaults must
    // already find the new choice. The vector below proves that the callback ran exactly once,
    // since a check in a callback that never runs cannot fail.
    ZuvaLanguageChoice::choose(L::ptPT, [&](L language) {
        EXPECT_EQ(stored(), "pt-PT") << "stored before the call";
        selected.push_back(language);
    });
    EXPECT_EQ(selected, std::vector<L>{L::ptPT});
    EXPECT_EQ(stored(), "pt-PT");
}

TEST_F(LanguageControlsTest, MenuButtonChoosingPortugalStoresPtPTAndReadsPTPTOnceTheCallerPassesItBack) {
    store("system");
    ZuvaLanguageMenuButton button(L::en);
    EXPECT_EQ(button.objectName(), QStringLiteral("languageMenuButton"));
    EXPECT_EQ(button.text(), QStringLiteral("EN"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Language"));
    QMenu& menu = *button.menu();
    EXPECT_EQ(menu.objectName(), QStringLiteral("languageMenuButton.menu"));
    // Sends by hand the signal that Qt emits before a menu pops up, so the marks are brought up to
    // date without opening a window.
    emit menu.aboutToShow();
    EXPECT_EQ(markedEntries(menu), std::vector<QString>{QStringLiteral("language.system")});
    // 39 actions in all: the system entry at index 0, the separator at 1 and the languages from 2
    // on.
    EXPECT_EQ(menu.actions().size(), 2 + 37) << "system entry, separator, the languages";
    EXPECT_TRUE(menu.actions().at(1)->isSeparator());

    std::vector<L> selected;
    QObject::connect(&button, &ZuvaLanguageMenuButton::languageSelected, [&](L language) {
        selected.push_back(language);
        // The handler plays the caller's part. The capsule's "PT-PT" below is read after the
        // language has been passed back here.
        button.setLanguage(language);
    });
    ASSERT_NE(action(menu, QStringLiteral("language.pt-PT")), nullptr);
    action(menu, QStringLiteral("language.pt-PT"))->trigger();
    EXPECT_EQ(stored(), "pt-PT");
    EXPECT_FALSE(button.isFollowingSystem());
    EXPECT_EQ(selected, std::vector<L>{L::ptPT});
    EXPECT_EQ(button.text(), QStringLiteral("PT-PT"));
    emit menu.aboutToShow();
    EXPECT_EQ(markedEntries(menu), std::vector<QString>{QStringLiteral("language.pt-PT")});

    // Choosing the marked entry again runs the steps again.
    action(menu, QStringLiteral("language.pt-PT"))->trigger();
    // The signal reports a choice, not a change, so picking the current language again still
    // reaches the listener.
    EXPECT_EQ(selected.size(), 2u);

    action(menu, QStringLiteral("language.system"))->trigger();
    EXPECT_EQ(stored(), "system");
    EXPECT_TRUE(button.isFollowingSystem());
    // Listeners receive the resolved language, not a "system" value; that the choice follows the
    // system is told by the store and by isFollowingSystem.
    EXPECT_EQ(selected.back(), L::en);
}

TEST_F(LanguageControlsTest, CapsuleCodes) {
    // Variants of one language must stay distinguishable in the capsule: Brazilian Portuguese and
    // Simplified Chinese get the short "PT" and "ZH", while the other variants carry a region,
    // "PT-PT" and "ZH-TW".
    const std::pair<L, const char*> cases[] = {{L::ptBR, "PT"},      {L::ptPT, "PT-PT"}, {L::zhHans, "ZH"},
                                               {L::zhHant, "ZH-TW"}, {L::en, "EN"},      {L::tr, "TR"},
                                               {L::ar, "AR"},        {L::nb, "NB"}};
    for (const auto& [language, code] : cases)
        EXPECT_EQ(ZuvaLanguageMenuButton::code(language), QString::fromLatin1(code)) << code;
}

TEST_F(LanguageControlsTest, StoredSystemInAnyCaseAbsentOrBlankOpensWithTheSystemEntryMarked) {
    struct Case {
        std::optional<std::string> stored;
        bool following;
    };
    // Case is ignored, and a value of blanks counts like an absent one. "de" is a real choice that
    // differs from the controls' Turkish: it turns following off, yet the marked entry is "tr".
    const Case cases[] = {{"system", true}, {"SYSTEM", true}, {"System", true}, {std::nullopt, true},
                          {"  ", true},     {"de", false},    {"tr", false}};
    for (const auto& c : cases) {
        if (c.stored)
            store(*c.stored);
        else
            ZuvaUserDefaults::standard().remove(ZuvaLanguages::defaultsKey);
        // Both controls are built anew for each case, after the store has been set, because they
        // take the stored choice at construction.
        ZuvaLanguagePicker picker(L::tr, true);
        ZuvaLanguageMenuButton button(L::tr);
        const std::string label = c.stored.value_or("(absent)");
        EXPECT_EQ(picker.isFollowingSystem(), c.following) << label;
        EXPECT_EQ(button.isFollowingSystem(), c.following) << label;
        // Whatever language is stored, the marked entry is the control's own language.
        EXPECT_EQ(picker.chosenEntry(), c.following ? QStringLiteral("system") : QStringLiteral("tr")) << label;
    }
}

TEST_F(LanguageControlsTest, ControlsResynchroniseWhenShownOnlyWhenTheStoredChoiceDiffers) {
    store("tr");
    ZuvaLanguagePicker picker(L::tr, true);
    EXPECT_EQ(picker.chosenEntry(), QStringLiteral("tr"));
    store("system");
    // The store changed behind the picker's back, and until it is shown it keeps the state it was
    // built with.
    EXPECT_FALSE(picker.isFollowingSystem()) << "not listening";
    picker.show();
    // Showing compares the stored choice with the picker's own and takes over the difference: "tr"
    // gives way to "system", and the chip's title follows.
    EXPECT_TRUE(picker.isFollowingSystem());
    EXPECT_EQ(picker.chosenEntry(), QStringLiteral("system"));
    EXPECT_TRUE(picker.chip()->content().title.endsWith(QStringLiteral("Sistem Dili (English)")));
}

// The signal handler in this test only records the language, so the effect of choosing an entry
// can be told apart from that of setLanguage.
TEST_F(LanguageControlsTest, PickerEntriesAndChoices) {
    store("system");
    ZuvaLanguagePicker picker(L::en, true);
    // The picker is a menu chip like every other pop-up menu of the kit, its menu in the same glass.
    auto* chip = picker.findChild<ZuvaMenuChipButton*>(QStringLiteral("languagePicker.chip"));
    QLabel* title = picker.findChild<QLabel*>(QStringLiteral("languagePicker.title"));
    // Both lookups give null if an object name changes, so the test stops here before using them.
    ASSERT_TRUE(chip && title);
    EXPECT_EQ(chip, picker.chip());
    EXPECT_EQ(title->text(), QStringLiteral("Language"));
    EXPECT_TRUE(chip->content().title.endsWith(QStringLiteral("System Language (English)")));
    const QList<QAction*> entries = chip->menu()->actions();
    ASSERT_EQ(entries.size(), 2 + 37);
    EXPECT_TRUE(entries[0]->text().endsWith(QStringLiteral("System Language (English)")));
    EXPECT_EQ(entries[0], ZuvaLanguageMenu::markedEntry(*chip->menu()));
    EXPECT_TRUE(entries[1]->isSeparator());
    const auto& sorted = ZuvaLanguages::sortedCases();
    // The menu keeps the order of sortedCases, shifted by the system entry and the separator:
    // sorted[0] is entries[2]. Each entry's data holds the language's raw value, which is what
    // ties an action to its language.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(entries[static_cast<int>(i) + 2]->data().toString(), toQString(rawValue(sorted[i])));

    std::vector<L> selected;
    QObject::connect(&picker, &ZuvaLanguagePicker::languageSelected, [&](L language) { selected.push_back(language); });
    chip->menu()->findChild<QAction*>(QStringLiteral("language.tr"))->trigger();
    EXPECT_EQ(stored(), "tr");
    EXPECT_EQ(selected, std::vector<L>{L::tr});
    EXPECT_FALSE(picker.isFollowingSystem());
    // Choosing the entry stored "tr" already; this step turns the title and the chip into Turkish.
    picker.setLanguage(L::tr);
    EXPECT_EQ(title->text(), QStringLiteral("Dil"));
    EXPECT_TRUE(chip->content().title.endsWith(toQString(displayName(L::tr))));
    // The entries' texts are checked after this signal, when the system entry must read in the
    // picker's new language and the mark must be on "tr".
    emit chip->menu()->aboutToShow();
    EXPECT_TRUE(chip->menu()->actions()[0]->text().endsWith(QStringLiteral("Sistem Dili (English)")));
    EXPECT_EQ(ZuvaLanguageMenu::markedEntry(*chip->menu())->data().toString(), QStringLiteral("tr"));

    chip->menu()->findChild<QAction*>(QStringLiteral("language.system"))->trigger();
    EXPECT_EQ(stored(), "system");
    EXPECT_EQ(selected.back(), L::en);
    EXPECT_EQ(guardDepth(), 0);
}

TEST_F(LanguageControlsTest, UntitledPickerHasNoLabelAndIs190To260Wide) {
    ZuvaLanguagePicker picker(L::tr, false);
    EXPECT_TRUE(picker.findChild<QLabel*>(QStringLiteral("languagePicker.title"))->isHidden());
    // Hiding the label does not empty the title, which still follows the picker's language.
    EXPECT_EQ(picker.title(), QStringLiteral("Dil")) << "its would-be label";
    picker.show();
    picker.resize(picker.sizeHint());
    EXPECT_GE(picker.width(), 190);
    EXPECT_LE(picker.width(), 260);
    // Qt holds a resize within a widget's minimum and maximum size, so asking for 1000 gives 260
    // and asking for 50 gives 190.
    picker.resize(1000, picker.height());
    EXPECT_EQ(picker.width(), 260);
    picker.resize(50, picker.height());
    EXPECT_EQ(picker.width(), 190);
    // A title given by the caller replaces the translated "Language".
    EXPECT_EQ(ZuvaLanguagePicker(L::en, true, QStringLiteral("Interface")).title(), QStringLiteral("Interface"));
}

TEST(ZuvaLanguageLayoutTests, RightToLeftForArabicPersianAndHebrewOnly) {
    // Going through all the cases makes a newly added language count as left-to-right here until
    // it is named in the condition below.
    for (const L language : ZuvaLanguages::allCases()) {
        const bool rightToLeft = language == L::ar || language == L::fa || language == L::he;
        EXPECT_EQ(zuvaLayoutDirection(language), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight) << rawValue(language);
    }
    EXPECT_EQ(zuvaLocale(L::ptBR).name(), QStringLiteral("pt_BR"));
    EXPECT_EQ(zuvaLocale(L::tr).language(), QLocale::Turkish);
    EXPECT_EQ(zuvaLocale(L::zhHant).script(), QLocale::TraditionalChineseScript);
    QWidget widget;
    applyZuvaLanguage(widget, L::he);
    EXPECT_EQ(widget.layoutDirection(), Qt::RightToLeft);
    // Applying a left-to-right language must undo the earlier direction, not merely leave it
    // alone.
    applyZuvaLanguage(widget, L::tr);
    EXPECT_EQ(widget.layoutDirection(), Qt::LeftToRight);
}

// English texts in a right-to-left layout start at its leading (right) edge, as the application's labels are
// shown and when the language changes; centred and trailing labels keep their alignment.
TEST(ZuvaLanguageLayoutTests, LabelsStartAtTheLeadingEdgeOfTheirLayoutWhateverTheirText) {
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    const auto add = [&](Qt::Alignment alignment, bool wraps) {
        auto* label = new QLabel(QStringLiteral("Release history of this build"));
        // With no alignment given, the label keeps QLabel's default, which is a different starting
        // point from an explicit leading one.
        if (alignment) label->setAlignment(alignment);
        label->setWordWrap(wraps);
        layout->addWidget(label);
        return label;
    };
    QLabel* plain = add({}, false);
    QLabel* wrapped = add(Qt::AlignLeading | Qt::AlignTop, true);
    QLabel* centred = add(Qt::AlignCenter, false);
    QLabel* trailing = add(Qt::AlignTrailing | Qt::AlignVCenter, false);
    QLabel* recentred = add({}, false);
    applyZuvaLanguage(root, L::ar);
    root.show();
    // Qt mirrors a plain AlignLeft or AlignRight in a right-to-left layout; AlignAbsolute pins the
    // edge as named. The absolute flag is therefore part of what is compared.
    const auto horizontal = [](const QLabel* label) {
        return label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
    };
    EXPECT_EQ(horizontal(plain), Qt::AlignRight | Qt::AlignAbsolute);
    // Only the horizontal part is replaced; the label's AlignTop survives.
    EXPECT_EQ(wrapped->alignment(), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    EXPECT_EQ(centred->alignment(), Qt::AlignCenter);
    // AlignTrailing has the same value as AlignRight but without the absolute flag, so Qt itself
    // mirrors it to the left edge here. Pinning it would break that.
    EXPECT_EQ(trailing->alignment(), Qt::AlignTrailing | Qt::AlignVCenter);
    EXPECT_EQ(horizontal(recentred), Qt::AlignRight | Qt::AlignAbsolute);

    recentred->setAlignment(Qt::AlignCenter);  // set anew by its owner after it was aligned: kept from now on
    applyZuvaLanguage(root, L::tr);
    // Labels aligned by the earlier call must be recognised as such and turned round, rather than
    // taken for labels that their owner set to the right.
    EXPECT_EQ(horizontal(plain), Qt::AlignLeft | Qt::AlignAbsolute);
    EXPECT_EQ(wrapped->alignment(), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
    EXPECT_EQ(centred->alignment(), Qt::AlignCenter);
    EXPECT_EQ(recentred->alignment(), Qt::AlignCenter);

    // A label shown later in a right-to-left layout starts at its right edge too.
    applyZuvaLanguage(root, L::he);
    QLabel* later = add({}, true);
    // No further applyZuvaLanguage call follows the creation of this label, so showing it has to
    // be enough to align it.
    later->show();
    EXPECT_EQ(horizontal(later), Qt::AlignRight | Qt::AlignAbsolute);
}

// The 37 languages are one column that scrolls on a short screen, never columns cut off by its edge.
TEST(ZuvaLanguageLayoutTests, TheLanguageMenuScrolls) {
    ZuvaLanguageMenuButton button(L::en);
    QMenu* menu = button.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, menu));
    // The menu changes the scrolling hint for itself alone. The submenu delay stands for the other
    // hints, which must still come from the application's style.
    EXPECT_EQ(menu->style()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay, nullptr, menu),
              QApplication::style()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay, nullptr, menu))
        << "everything else as the application's style";
}

// One look in the kit: the button's menu is the picker's dark glass, in any host and for each palette.
TEST(ZuvaLanguageLayoutTests, TheMenuButtonOpensTheSameGlassMenuAsThePicker) {
    for (const ZuvaProductPalette palette : {ZuvaProductPalette::deepCyan, ZuvaProductPalette::deepViolet}) {
        ZuvaLanguageMenuButton button(L::en, nullptr, palette);
        ZuvaLanguagePicker picker(L::en, true, std::nullopt, nullptr, palette);
        // Two empty style sheets would also be equal, so this keeps the comparison below from
        // passing on nothing.
        EXPECT_FALSE(button.menu()->styleSheet().isEmpty());
        EXPECT_EQ(button.menu()->styleSheet(), picker.chip()->menu()->styleSheet());
        // Qt puts its own style in front of a widget's style once a style sheet is set, and the
        // scrolling hint must still get through.
        EXPECT_TRUE(button.menu()->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, button.menu()));
    }
}

// Taller than the screen, the open menu fits it and its wheel and its arrows reach every entry: the last at the
// bottom, then the first again by hovering the top arrow.
TEST(ZuvaLanguageLayoutTests, TheOpenLanguageMenuScrollsByWheelAndByItsArrows) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new ZuvaLanguageMenuButton(L::en);
    layout->addWidget(button);
    window.show();
    ASSERT_TRUE(test::processEventsUntil([&] { return window.isVisible(); }));
    QMenu* menu = button->menu();
    // The click has to return while the menu is open, since the steps below act on the open menu.
    button->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return menu->isVisible(); }));
    const QRect screen = menu->screen()->availableGeometry();
    // Scrolling can be tested only when the menu does not fit. On a taller screen every entry
    // would be visible at once, so the test stops here with that message.
    ASSERT_GT(menu->sizeHint().height(), screen.height()) << "the screen is too tall for this test";
    EXPECT_TRUE(screen.contains(menu->geometry()));

    QAction* first = menu->findChild<QAction*>(QStringLiteral("language.system"));
    QAction* last = menu->findChild<QAction*>(QStringLiteral("language.vi"));
    ASSERT_TRUE(first && last);
    // An entry counts as shown only when its whole rectangle lies within the menu; one cut by the
    // edge does not. The rectangle is asked for each time because scrolling moves it.
    const auto shown = [&](QAction* action) { return menu->rect().contains(menu->actionGeometry(action)); };
    ASSERT_TRUE(shown(first));
    ASSERT_FALSE(shown(last));
    const QPointF middle = QRectF(menu->rect()).center();
    // The limit of 200 turns ends the loop if the wheel does nothing, and the check after it then
    // fails instead of the test hanging.
    for (int turns = 0; turns < 200 && !shown(last); ++turns) {
        // An angle of -120 is one notch of an ordinary wheel turned down, in Qt's eighths of a
        // degree.
        QWheelEvent wheel(middle, menu->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the loop's condition already sees the scrolled position.
        QApplication::sendEvent(menu, &wheel);
    }
    EXPECT_TRUE(shown(last)) << "the wheel reaches the last entry";
    EXPECT_FALSE(shown(first));

    // Resting on the top arrow scrolls back, step by step, to the first entry.
    const QPoint topArrow(menu->width() / 2, 3);
    QMouseEvent hover(QEvent::MouseMove, topArrow, menu->mapToGlobal(topArrow), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(menu, &hover);
    // A single mouse move starts the scrolling and the event loop carries it on, hence the
    // generous time limit.
    EXPECT_TRUE(test::processEventsUntil([&] { return shown(first); }, 20000)) << "the arrow scrolls back";
    menu->hide();
}

// A render of the window (what a fading toast does) lays out no hidden language menu: its 37 scripts' fonts load
// only when it first opens, and then it lays out every entry.
TEST(ZuvaLanguageLayoutTests, TheLanguageMenuIsLaidOutWhenItOpensNotWhenTheWindowRenders) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new ZuvaLanguageMenuButton(L::en);
    layout->addWidget(button);
    QMenu* menu = button->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // Counts the menu's resize events as a sign of layout. It returns false so that the menu still
    // handles each event; swallowing them would change what is being measured.
    struct ResizeCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize) ++count;
            return false;
        }
    } resizes;
    // Installed before the window is shown, so the count covers the showing, the render and the
    // opening, but not the menu's construction.
    menu->installEventFilter(&resizes);
    // A faded label, drawn through its effect: a render of it that sends every pending resize in the window.
    auto* faded = new QLabel(QStringLiteral("Loaded"));
    auto* opacity = new QGraphicsOpacityEffect(faded);
    opacity->setOpacity(0.5);
    faded->setGraphicsEffect(opacity);
    layout->addWidget(faded);
    window.show();
    ASSERT_TRUE(test::processEventsUntil([&] { return window.isVisible(); }));
    (void)window.grab();
    // The menu must stay untouched although its window has been shown and rendered.
    EXPECT_EQ(resizes.count, 0);

    button->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return menu->isVisible(); }));
    EXPECT_GT(resizes.count, 0);
    for (QAction* each : menu->actions())
        if (!each->isSeparator()) {
            // An empty rectangle would mean an entry that was never laid out. The separator is
            // skipped because it is not a language entry.
            EXPECT_FALSE(menu->actionGeometry(each).isEmpty()) << toUTF8(each->objectName());
        }
    menu->hide();
}

// A text field's placeholder and a Latin text start at the leading edge of a right-to-left layout too.
TEST(ZuvaLanguageLayoutTests, TextFieldsStartAtTheLeadingEdgeOfTheirLayout) {
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Search…"));
    auto* centred = new QLineEdit;
    centred->setAlignment(Qt::AlignCenter);
    layout->addWidget(field);
    layout->addWidget(centred);
    applyZuvaLanguage(root, L::ar);
    // The alignments are read after the window is shown, when both the applied language and the
    // showing have had their effect.
    root.show();
    EXPECT_EQ(field->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignRight | Qt::AlignAbsolute);
    // A field centred by its owner is left centred, as labels are.
    EXPECT_EQ(centred->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    applyZuvaLanguage(root, L::en);
    EXPECT_EQ(field->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignLeft | Qt::AlignAbsolute);
}

// Qt's own texts follow the language: the key names of a shortcut text and a text field's edit menu are the
// language's own, and English comes back.
TEST(ZuvaLanguageLayoutTests, QtsOwnTextsFollowTheLanguage) {
    // NativeText gives the translated key names; the portable form would stay English and show
    // nothing of the catalog in use.
    const auto shown = [](QKeyCombination keys) { return QKeySequence(keys).toString(QKeySequence::NativeText); };
    const struct {
        ZuvaLanguage language;
        ZuvaQtTexts source;
        const char *run, *keypad, *undo;
    } cases[] = {
        {L::tr, ZuvaQtTexts::qtCatalog, "Ctrl+Dönüş", "Ctrl+Giriş", "&Geri al"},
        {L::de, ZuvaQtTexts::qtCatalog, "Strg+Return", "Strg+Enter", "&Rückgängig"},
        {L::ru, ZuvaQtTexts::qtCatalog, "Ctrl+Return", "Ctrl+Enter", "&Отменить действие"},
        {L::en, ZuvaQtTexts::english, "Ctrl+Return", "Ctrl+Enter", "&Undo"},
    };
    // The cases run in order within one process, so each must replace the texts of the one before.
    // English comes last to prove that no Russian remains.
    for (const auto& c : cases) {
        // The call both switches the texts and tells where they came from, so it has to precede
        // the lookups below.
        EXPECT_EQ(zuvaFollowQtTranslations(c.language), c.source) << rawValue(c.language);
        EXPECT_EQ(shown(Qt::ControlModifier | Qt::Key_Return), QString::fromUtf8(c.run)) << rawValue(c.language);
        // Return is the main key and Enter the one on the keypad. Qt names them separately, as
        // Turkish shows with "Dönüş" and "Giriş".
        EXPECT_EQ(shown(Qt::ControlModifier | Qt::Key_Enter), QString::fromUtf8(c.keypad)) << rawValue(c.language);
        // Looks the text up in QLineEdit's own translation context, the one its edit menu uses.
        EXPECT_EQ(QLineEdit::tr("&Undo"), QString::fromUtf8(c.undo)) << rawValue(c.language);
    }
    // Qt has catalogs for 25 of the 36 languages besides English; one region's is not taken for another's. The
    // other 11 get our file where one is shipped, never Qt's catalog.
    const std::set<std::string> without = {"az", "el", "en", "hi", "id", "ms", "nb", "pt-PT", "ro", "sv", "th", "vi"};
    for (const auto& [language, code] : ZuvaEnumCases<ZuvaLanguage>::cases) {
        const ZuvaQtTexts source = zuvaFollowQtTranslations(language);
        if (without.contains(std::string(code)))
            EXPECT_NE(source, ZuvaQtTexts::qtCatalog) << code;
        else
            EXPECT_EQ(source, ZuvaQtTexts::qtCatalog) << code;
    }
    // Translations belong to the whole application, so later tests would otherwise start with the
    // texts of the last language in the loop.
    zuvaFollowQtTranslations(L::en);
}

}  // namespace
}  // namespace zuva
