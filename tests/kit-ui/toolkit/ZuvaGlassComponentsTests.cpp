/*
 * Renders the glass widgets into images over a known backdrop and compares single pixels with
 * colours computed from the expected opacities. Over black, a white layer's opacity can be read
 * straight off as a grey, which is what the two colour helpers predict. Size hints, baselines and
 * wrapping are checked beside the colours, since a widget can look right and still cut its text.
 * The tests on animation, keyboard focus and the popup menu also need a running event loop, and
 * the last two a window that is really on screen.
 */
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassCheckBox.h"
#include "kit-ui/toolkit/ZuvaGlassInputField.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaMenuChipButton.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit-ui/toolkit/ZuvaToastBanner.h"
#include "support/qt/QtTestSupport.h"

namespace zuva {
namespace {

using test::nearColor;

// A white of `opacity` laid over black, as an 8-bit grey.
QColor whiteOverBlack(double opacity) {
    // For example, an opacity of 0.16 gives 40.8, rounded to a grey of 41.
    const int grey = qRound(255 * opacity);
    return QColor(grey, grey, grey);
}

// Two layers of white over black: the fill, then the border over it.
QColor borderOverFill(double fill, double border) {
    // The border covers only what the fill has left dark: 0.10 and 0.14 give 0.10 + 0.14 × 0.90 =
    // 0.226, a grey of 58. Simply adding the two opacities would give 0.24 and a grey of 61.
    return whiteOverBlack(fill + border * (1 - fill));
}

template <typename Button>
QImage renderedOverBlack(Button& button) {
    // The button is in no layout, so it has to be given its natural size before it is rendered.
    button.resize(button.sizeHint());
    return test::renderWidget(button, Qt::black);
}

TEST(ZuvaGlassButtonTests, FillAndBorderOverBlackFollowTheActiveState) {
    struct Case {
        bool active;
        double fill, border;
    };
    for (const Case c : {Case{false, 0.10, 0.14}, Case{true, 0.16, 0.28}}) {
        ZuvaGlassButton button(QStringLiteral("Profile"));
        button.setActive(c.active);
        const QImage image = renderedOverBlack(button);
        // Half way down, the samples stay clear of the corners, so only the fill and the side
        // border count.
        const int middle = image.height() / 2;
        // Inside the left padding: fill only. On the left edge: the 1-pixel border inside the edge, over the fill.
        EXPECT_TRUE(nearColor(image.pixelColor(4, middle), whiteOverBlack(c.fill)))
            << c.active << " " << image.pixelColor(4, middle).name().toStdString();
        // The expected greys are 58 at rest and 101 when active; two blended layers are each
        // rounded, hence the explicit tolerance of 2.
        EXPECT_TRUE(nearColor(image.pixelColor(0, middle), borderOverFill(c.fill, c.border), 2))
            << c.active << " " << image.pixelColor(0, middle).name().toStdString();
        EXPECT_TRUE(nearColor(image.pixelColor(1, middle), whiteOverBlack(c.fill))) << "the border is one pixel";
    }
}

TEST(ZuvaGlassButtonTests, PressedIsDrawnAtOpacity078AtOnceAndDisabledLooksTheSame) {
    ZuvaGlassButton button(QStringLiteral("Profile"));
    const QImage normal = renderedOverBlack(button);
    // setDown changes the state without emitting pressed, and no events are processed before the
    // render, so the dimming has to show in the very next paint.
    button.setDown(true);
    const QImage pressed = renderedOverBlack(button);
    // 0.10 × 0.78 = 0.078 gives a grey of 20, against 26 at rest.
    EXPECT_TRUE(nearColor(pressed.pixelColor(4, pressed.height() / 2), whiteOverBlack(0.10 * 0.78)));
    // The press must be undone first: the disabled image is compared with the normal one pixel by
    // pixel, and a button still down would be dimmed.
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(renderedOverBlack(button), normal);
}

TEST(ZuvaGlassButtonTests, ALongTitleStaysOnOneLine) {
    ZuvaGlassButton shortButton(QStringLiteral("Go"));
    ZuvaGlassButton longButton(QStringLiteral("Remove duplicate rows from the whole sheet and then some more"));
    EXPECT_EQ(longButton.sizeHint().height(), shortButton.sizeHint().height());
    EXPECT_LT(longButton.minimumSizeHint().width(), 60) << "squeezed, it elides instead of wrapping";
    ZuvaPrimaryButton longPrimary(longButton.text());
    // The primary button follows the same rule: the length of the title may change its width but
    // not its height.
    EXPECT_EQ(longPrimary.sizeHint().height(), ZuvaPrimaryButton(QStringLiteral("Go")).sizeHint().height());
}

// The row of `button`'s title baseline at `size`, its title rendered over black.
int titleBaseline(ZuvaGlassButton& button, QSize size) {
    button.resize(size);
    // Copied before measuring, because the renderer below replaces the button's text with each
    // text it is handed; the copy is put back at the end.
    const QString title = button.text();
    const int baseline = test::textBaseline(
        [&button](const QString& text) {
            button.setText(text);
            return test::renderWidget(button, Qt::black);
        },
        title, button.font());
    button.setText(title);
    return baseline;
}

TEST(ZuvaGlassButtonTests, TitlesInEveryScriptShareOneBaseline) {
    ZuvaGlassButton latin(QStringLiteral("Grid"));
    // All the buttons are rendered at this one size, since baselines are rows of the image and
    // compare only between images of equal height.
    const QSize size(160, latin.sizeHint().height());
    const int baseline = titleBaseline(latin, size);
    // A baseline in the lower half shows that a real row of text was found before the other
    // scripts are held to it.
    EXPECT_GT(baseline, size.height() / 2);
    EXPECT_LT(baseline, size.height());
    // Devanagari and Arabic alone on a line are laid out with their fallback fonts' taller ascents.
    for (const QString& title : {QStringLiteral("ग्रिड"), QStringLiteral("शीर्षक"), QStringLiteral("شبكة")}) {
        ZuvaGlassButton button(title);
        // The height is checked apart from the baseline: a taller fallback font must not make its
        // button taller than a Latin one.
        EXPECT_EQ(button.sizeHint().height(), size.height()) << title.toStdString();
        EXPECT_EQ(titleBaseline(button, size), baseline) << title.toStdString();
    }
}

// Devanagari and Arabic alone on a line are laid out with their fallback fonts' taller ascents; a one-line check
// box title sits on the baseline a Latin one does.
TEST(ZuvaGlassCheckBoxTests, TitlesInEveryScriptShareOneBaseline) {
    ZuvaGlassCheckBox box;
    // Sized once, before any title is set, so each text is rendered in the same frame.
    box.resize(200, box.sizeHint().height());
    EXPECT_EQ(test::textsOffTheBaseline(
                  [&box](const QString& text) {
                      box.setText(text);
                      return test::renderWidget(box, Qt::black);
                  },
                  box.font()),
              "");
}

TEST(ZuvaPrimaryButtonTests, PressAnimatesFillAndScaleOver120msEaseOutBothWays) {
    // The test watches the progress between its ends, so it turns animations on itself instead of
    // relying on the state it finds.
    ZuvaKitLook::setAnimationsEnabled(true);
    ZuvaPrimaryButton button(QStringLiteral("Run SQL"));
    // The width sets the later samples: shrinking 300 pixels to 0.98 takes 6 off, 3 at each side,
    // so x = 1 shows the backdrop and x = 4 still lies on the fill.
    button.resize(300, button.sizeHint().height());
    const int middle = button.height() / 2;
    EXPECT_TRUE(nearColor(test::renderWidget(button, Qt::black).pixelColor(4, middle), whiteOverBlack(0.96)));
    EXPECT_EQ(button.pressAnimation().duration(), 120);
    EXPECT_EQ(button.pressAnimation().easingCurve().type(), QEasingCurve::BezierSpline);

    button.setDown(true);
    // setDown emits no signal, so pressed is emitted by hand, as a real click would do; the same
    // goes for released below.
    emit button.pressed();
    // Read before any events run; once the loop has turned, the animation could already have moved
    // on.
    EXPECT_LT(button.pressProgress(), 1.0) << "not at once";
    ASSERT_TRUE(test::processEventsUntil([&] { return button.pressProgress() == 1.0; }));
    const QImage pressed = test::renderWidget(button, Qt::black);
    // Shrunk to 0.98 about the centre: the left edge has moved 3 px inwards.
    EXPECT_EQ(pressed.pixelColor(1, middle), QColor(Qt::black));
    // The fill goes from 0.96 to 0.82 at full press, a grey of 245 down to 209.
    EXPECT_TRUE(nearColor(pressed.pixelColor(4, middle), whiteOverBlack(0.82)));

    button.setDown(false);
    emit button.released();
    ASSERT_TRUE(test::processEventsUntil([&] { return button.pressProgress() == 0.0; }));
    EXPECT_TRUE(nearColor(test::renderWidget(button, Qt::black).pixelColor(4, middle), whiteOverBlack(0.96)));
}

TEST(ZuvaGlassCardTests, ContentIsInsetByThePaddingAndTheBorderSitsOnTheContentWithoutIt) {
    // With a padding of 16 the card measures 132 by 82 around its content; with 0 it is exactly as
    // large as the content, which then lies under the border.
    for (const qreal padding : {16.0, 0.0}) {
        ZuvaGlassCard card(padding, 14);
        auto* content = new QWidget;
        // A fixed size makes the card's size hint depend on the padding alone.
        content->setFixedSize(100, 50);
        card.contentLayout()->addWidget(content);
        card.resize(card.sizeHint());
        card.contentLayout()->activate();
        EXPECT_EQ(card.size(), QSize(100, 50) + QSize(2 * padding, 2 * padding)) << padding;
        EXPECT_EQ(content->pos(), QPoint(padding, padding)) << padding;
        const QImage image = test::renderWidget(card, Qt::black);
        // 0.06 + 0.14 × 0.94 = 0.1916, a grey of 49. In the round without padding this pixel
        // belongs to the content too, so a border painted beneath it could be covered.
        EXPECT_TRUE(nearColor(image.pixelColor(0, image.height() / 2), borderOverFill(0.06, 0.14), 2)) << padding;
        // One pixel below the top edge only the fill is left, a grey of 15, so the border is one
        // pixel thick here as well.
        EXPECT_TRUE(nearColor(image.pixelColor(image.width() / 2, 1), whiteOverBlack(0.06))) << padding;
    }
    EXPECT_EQ(ZuvaGlassCard().objectName(), QStringLiteral("glassCard"));
}

TEST(ZuvaGroundBackgroundTests, GradientFromTheTopLeadingCornerWithAGlowThatEndsAt520) {
    ZuvaGroundBackground ground(ZuvaProductPalette::deepCyan);
    ground.resize(640, 400);
    const QImage image = test::renderWidget(ground);
    // The bottom-right corner lies 763 px from the glow's centre: the last ground colour, untouched.
    EXPECT_TRUE(nearColor(image.pixelColor(639, 399), zuvaHexColor(0x07202B)));
    // The top-left corner: the first ground colour under white at 0.09.
    const QColor first = zuvaHexColor(0x0D5668);
    // Lays white at 0.09 over one channel: a red of 13 becomes 13 + 0.09 × 242 = 34.78, rounded to
    // 35.
    const auto glowed = [](int channel) { return qRound(channel + 0.09 * (255 - channel)); };
    EXPECT_TRUE(
        nearColor(image.pixelColor(0, 0), QColor(glowed(first.red()), glowed(first.green()), glowed(first.blue()))))
        << image.pixelColor(0, 0).name().toStdString();

    // Mirrored, the gradient starts at the top right, so the last ground colour moves to the
    // bottom-left corner.
    ground.setLayoutDirection(Qt::RightToLeft);
    const QImage mirrored = test::renderWidget(ground);
    EXPECT_TRUE(nearColor(mirrored.pixelColor(0, 399), zuvaHexColor(0x07202B))) << "right to left, leading is right";

    ground.setProductPalette(ZuvaProductPalette::deepViolet);
    EXPECT_EQ(ground.productPalette(), ZuvaProductPalette::deepViolet);
    // Changing the product palette must also reach the widget's QPalette, where the accent is the
    // highlight colour.
    EXPECT_EQ(ground.palette().color(QPalette::Highlight), accentColor(ZuvaProductPalette::deepViolet));
    ground.setPalette(QPalette(Qt::red));  // QWidget's own palette setter still works
    EXPECT_EQ(ground.palette().color(QPalette::Button), QColor(Qt::red));
}

TEST(ZuvaGlassInputFieldTests, FramelessGlassFieldWithPrimaryText) {
    QLineEdit field;
    ZuvaGlassInputField::apply(field, 8, 10, 7);
    EXPECT_FALSE(field.hasFrame());
    EXPECT_EQ(field.font().pixelSize(), 12);
    EXPECT_EQ(field.palette().color(QPalette::Text), ZuvaGlassTokens::textPrimary);
    field.resize(200, 32);
    const QImage image = test::renderWidget(field, Qt::black);
    // Half way down the field's 32 pixels and left of where text may start, so nothing but the
    // fill is sampled.
    EXPECT_TRUE(nearColor(image.pixelColor(4, 16), whiteOverBlack(0.10)));
    EXPECT_TRUE(nearColor(image.pixelColor(0, 16), borderOverFill(0.10, 0.14), 2));
    // The text starts after the padding.
    const QMargins margins = field.textMargins();
    // QLineEdit keeps 2 pixels of its own at the sides and 1 above and below, inside the text
    // margins. So 8 + 2 and 6 + 1 make up the paddings of 10 and 7 passed to apply.
    EXPECT_EQ(margins.left(), 8);
    EXPECT_EQ(margins.top(), 6);
}

TEST(ZuvaToastBannerTests, IconAndMessageOnADarkCapsule) {
    struct Case {
        bool isError;
        const char* symbol;
        QColor color;
    };
    for (const Case c : {Case{false, "checkmark.circle.fill", ZuvaGlassTokens::success},
                         Case{true, "exclamationmark.triangle.fill", ZuvaGlassTokens::warning}}) {
        ZuvaToastBanner toast(QStringLiteral("Loaded cities.csv"), c.isError);
        EXPECT_EQ(toast.objectName(), QStringLiteral("toastBanner"));
        auto* icon = toast.findChild<ZuvaSymbolView*>(QStringLiteral("toastBanner.icon"));
        auto* message = toast.findChild<QLabel*>(QStringLiteral("toastBanner.message"));
        // Both are dereferenced below, so a missing child has to end the test here.
        ASSERT_TRUE(icon && message);
        EXPECT_EQ(icon->symbolName(), c.symbol);
        EXPECT_EQ(icon->color(), c.color);
        EXPECT_EQ(message->text(), QStringLiteral("Loaded cities.csv"));
        EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(message->font().pixelSize(), 12);
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(toast.graphicsEffect());
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->color(), zuvaBlack(0.35));
        EXPECT_EQ(shadow->blurRadius(), 12);
        EXPECT_EQ(shadow->offset(), QPointF(0, 4));

        // The capsule alone (Qt draws effects only inside a window), over white.
        shadow->setEnabled(false);
        // Declared after the banner, so it is destroyed first at the end of each round.
        QWidget window;
        window.resize(300, 80);
        toast.setParent(&window);
        toast.move(10, 10);
        toast.resize(toast.sizeHint());
        const QImage image = test::renderWidget(window, Qt::white);
        // Black at 0.84 over white leaves 0.16 of the light, a grey of 41.
        const int grey = qRound(255 * (1 - 0.84));
        // Six pixels in from the right edge at half height; the 10s are the banner's position in
        // the window.
        const QPoint inside(10 + toast.width() - 6, 10 + toast.height() / 2);
        EXPECT_TRUE(nearColor(image.pixelColor(inside), QColor(grey, grey, grey), 2))
            << image.pixelColor(inside).name().toStdString();
        EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::white)) << "a capsule: its corner is round";
        // Takes the banner back before the window goes: a QWidget deletes its children, and this
        // one lives on the stack.
        toast.setParent(nullptr);
    }
    ZuvaToastBanner toast(QStringLiteral("x"), false);
    // Switching to an error later must change the symbol just as constructing with the flag does.
    toast.setError(true);
    EXPECT_EQ(toast.findChild<ZuvaSymbolView*>()->symbolName(), "exclamationmark.triangle.fill");
}

// The banner asks for its message on one line; given less width, the message wraps and the banner grows taller.
TEST(ZuvaToastBannerTests, AsksForOneLineAndWrapsWhenNarrower) {
    const QString text = QStringLiteral("The sheet was replaced before it was exported; nothing was written.");
    ZuvaToastBanner toast(QStringLiteral("Saved"), true);
    // Set after construction, so the size hint has to follow the new message instead of keeping
    // the width measured for the short one.
    toast.setMessage(text);
    auto* message = toast.findChild<QLabel*>(QStringLiteral("toastBanner.message"));
    const QSize natural = toast.sizeHint();
    toast.resize(natural);
    toast.layout()->activate();
    EXPECT_GE(message->width(), message->fontMetrics().horizontalAdvance(text));
    EXPECT_GT(toast.heightForWidth(natural.width() / 2), natural.height());
    // heightForWidth is only a promise; the banner is given exactly that size and laid out to see
    // whether the label really gets the height its wrapped lines need.
    toast.resize(natural.width() / 2, toast.heightForWidth(natural.width() / 2));
    toast.layout()->activate();
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
}

// On the ground of a sheet: off, the box's border stands clearly apart from the ground around it; on, the box
// is the accent with a dark tick; with the keyboard focus, a ring in the accent surrounds it.
// Wrapping, a check box narrower than its text takes more lines instead of cutting it; unwrapped, it keeps one.
TEST(ZuvaGlassCheckBoxTests, AWrappingTextTakesTheLinesItNeeds) {
    ZuvaGlassCheckBox box(QStringLiteral("Sanitize spreadsheet formulas against injection when saving delimited text"));
    const QSize hint = box.sizeHint();
    EXPECT_FALSE(box.hasHeightForWidth());
    // Without wrapping the box can't be squeezed below its full text, as its minimum equals its
    // hint.
    EXPECT_EQ(box.minimumSizeHint(), hint);
    box.setWordWrap(true);
    EXPECT_TRUE(box.hasHeightForWidth());
    // The size policy has to carry the flag as well, not only the widget's own answer.
    EXPECT_TRUE(box.sizePolicy().hasHeightForWidth());
    EXPECT_LT(box.minimumSizeHint().width(), hint.width() / 2);
    // At its natural width the text still fits on one line, so turning wrapping on costs no height
    // there; half and then a quarter of that width each need more.
    EXPECT_EQ(box.heightForWidth(hint.width()), hint.height());
    EXPECT_GT(box.heightForWidth(hint.width() / 2), hint.height());
    EXPECT_GT(box.heightForWidth(hint.width() / 4), box.heightForWidth(hint.width() / 2));
}

TEST(ZuvaGlassCheckBoxTests, ABorderAtRestTheAccentWhenOnAndARingWithTheFocus) {
    ZuvaGroundBackground ground(ZuvaProductPalette::deepCyan);
    auto* layout = new QHBoxLayout(&ground);
    // First in the focus chain, so it holds the focus the window gives as it opens.
    auto* before = new ZuvaGlassCheckBox(QStringLiteral("Other"), &ground);
    auto* box = new ZuvaGlassCheckBox(QStringLiteral("Sanitize formulas"), &ground);
    layout->addWidget(before);
    layout->addWidget(box);
    ground.resize(420, 60);
    ground.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ground));
    // Key events and focus go to the active window, so it is made active before the Tab below.
    QApplication::setActiveWindow(&ground);
    const auto render = [&] { return test::renderWidget(ground); };
    // The box reports its square in its own coordinates; the image is of the whole ground, so the
    // square is shifted by the box's position.
    const QRectF square = box->boxRect().translated(box->pos());
    const int middle = qRound(square.center().y());
    const QPoint border(qFloor(square.left()), middle);
    // Two pixels left of the square: plain ground at rest, and the place where the ring appears
    // with the focus.
    const QPoint outside(qFloor(square.left()) - 2, middle);
    const QPoint inside = square.topLeft().toPoint() + QPoint(3, 3);  // clear of the tick

    const QImage off = render();
    // The sum over red, green and blue, from 0 to 765, so the thresholds below mean a visible
    // contrast and not an exact colour.
    const auto difference = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    EXPECT_GE(difference(off.pixelColor(border), off.pixelColor(outside)), 60)
        << off.pixelColor(border).name().toStdString() << " on " << off.pixelColor(outside).name().toStdString();

    box->setChecked(true);
    const QImage on = render();
    EXPECT_TRUE(nearColor(on.pixelColor(inside), accentColor(ZuvaProductPalette::deepCyan), 12))
        << on.pixelColor(inside).name().toStdString();
    EXPECT_GE(difference(on.pixelColor(inside), off.pixelColor(inside)), 200);
    const QPoint tickCorner = (square.topLeft() + QPointF(6.8, 11.3)).toPoint();
    EXPECT_LT(on.pixelColor(tickCorner).lightness(), 90) << "a dark tick on the accent";

    EXPECT_EQ(on.pixelColor(outside), off.pixelColor(outside)) << "no ring without the keyboard's focus";
    // The focus starts on the other box and moves by a real Tab key, so this box gets it from the
    // keyboard; the ring is expected only then.
    before->setFocus(Qt::ActiveWindowFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    const QImage focused = render();
    // Compared with the image taken just before the focus moved, with the box already on, so the
    // ring is the only change at that pixel.
    EXPECT_GE(difference(focused.pixelColor(outside), on.pixelColor(outside)), 60);
}

// A chip's menu is never narrower than the chip, in either direction, and lines up with the chip's leading edge.
TEST(ZuvaMenuChipButtonTests, TheMenuIsAtLeastAsWideAsItsChip) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        ZuvaMenuChipButton chip({QStringLiteral("Group by"), std::nullopt, 150, 190}, ZuvaProductPalette::deepCyan);
        chip.setLayoutDirection(direction);
        // Two short labels, so that the menu's width has to come from the chip and not from its
        // own text.
        for (const char* choice : {"city", "units"}) chip.menu()->addAction(QString::fromLatin1(choice));
        chip.resize(chip.sizeHint());
        chip.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chip));
        ASSERT_EQ(chip.width(), 150);
        QRect shown;
        // Queued before the menu opens, because showMenu returns only once the menu has closed.
        // The timer fires in the menu's own event loop, notes the geometry and closes it; without
        // it the test would hang.
        QTimer::singleShot(0, chip.menu(), [&] {
            shown = chip.menu()->geometry();
            chip.menu()->close();
        });
        chip.showMenu();
        // Still empty if the timer never saw an open menu, which would make the comparisons below
        // meaningless.
        ASSERT_FALSE(shown.isEmpty()) << direction;
        EXPECT_GE(shown.width(), chip.width()) << direction;
        // The menu is a window of its own with a geometry in screen coordinates, so the chip's
        // rectangle is mapped to the screen too.
        const QRect chipOnScreen(chip.mapToGlobal(QPoint(0, 0)), chip.size());
        // (Qt places a right-to-left menu one pixel short of the chip's trailing edge.)
        if (direction == Qt::LeftToRight)
            EXPECT_EQ(shown.left(), chipOnScreen.left());
        else
            EXPECT_NEAR(shown.right(), chipOnScreen.right(), 1);
    }
}

}  // namespace
}  // namespace zuva
