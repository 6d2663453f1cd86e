// Gallery states of the window chrome: the unified titlebar in its modes, a floating panel, a tear-off region.
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "GalleryState.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassInputField.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/window/ZuvaFloatingPanelController.h"
#include "kit-ui/window/ZuvaTearOffDragRegion.h"
#include "kit-ui/window/ZuvaTitlebarMetricsSource.h"
#include "kit-ui/window/ZuvaUnifiedHeaderBar.h"
#include "kit-ui/window/ZuvaUnifiedTitlebar.h"

namespace zuva::gallery {
namespace {

// A window drawn into the picture. The window stays a top-level widget of its own, so its buttons, metrics,
// full-screen state and flags are those of a real window. `fill`: laid out at the picture's size (a main
// window), else kept at its own size and drawn centred (a panel over the ground). `owner` keeps it alive.
class WindowPicture : public QWidget {
public:
    // The reference points into what owner holds: the window itself, or for the panel its
    // controller. Owner is kept as a member, so the reference stays valid for the picture's life.
    // The size is used just when fill is set.
    WindowPicture(std::shared_ptr<QObject> owner, QWidget& window, QSize size, bool fill)
        : owner_(std::move(owner)), window_(window), fill_(fill) {
        if (fill_) fit(size);
        settle();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (fill_) fit(size());
        settle();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const qreal ratio = painter.device()->devicePixelRatioF();
        // The image is made in device pixels and then told its ratio, so painting goes on in
        // logical coordinates: at ratio 2 a 720 by 360 window gets a 1440 by 720 image that is
        // drawn back at 720 by 360. Without the ratio it would come out twice as large.
        QImage image(window_.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        window_.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // A filling window starts at the corner. A panel is moved by the distance between the two
        // centres: 340 by 190 in a 480 by 300 picture gives (239, 149) - (169, 94) = (70, 55), so
        // 70 pixels at each side and 55 above and below.
        const QPoint origin = fill_ ? QPoint() : rect().center() - window_.rect().center();
        painter.drawImage(origin, image);
    }

private:
    // Resizing a window takes it out of full screen, so a window already at the size is left alone.
    void fit(QSize size) {
        if (window_.size() != size) window_.resize(size);
    }
    // Queued metric reports and layout requests of the window, handled before it is drawn.
    void settle() {
        // The posted events go first, as their handlers may change margins and so make layouts
        // invalid. The window's own layout is activated again last, to take in what the nested
        // ones changed; activate returns at once where a layout is still valid.
        QCoreApplication::sendPostedEvents();
        for (auto* layout : window_.findChildren<QLayout*>()) layout->activate();
        if (window_.layout()) window_.layout()->activate();
    }

    std::shared_ptr<QObject> owner_;
    QWidget& window_;
    bool fill_;
};

QWidget* windowPicture(std::unique_ptr<QWidget> window, QSize size) {
    // The reference is taken before the move, after which window is null. Ownership goes to the
    // picture, so the window is deleted with it.
    QWidget& shown = *window;
    return new WindowPicture(std::shared_ptr<QObject>(std::move(window)), shown, size, true);
}

QWidget* workspaceSwitcher(const GalleryContext& c) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The studio's modes; "SQL & AI" reads the same in every language.
    const QString names[] = {text(c, "Grid", "Tablo"), QStringLiteral("SQL & AI"),
                             text(c, "Pivot & Charts", "Pivot & Grafik"),
                             text(c, "Profile & Clean", "Profil & Temizle")};
    bool first = true;
    for (const QString& name : names) {
        auto* button = new ZuvaGlassButton(name);
        button->setActive(first);
        first = false;
        layout->addWidget(button);
    }
    return row;
}

// The studio's arrangement: a 52-px header row beside the buttons over a content card.
GalleryScene unifiedHeaderWindow(const GalleryContext& c, QSize size, bool fullScreen) {
    auto window = std::make_unique<ZuvaGroundBackground>(ZuvaProductPalette::deepCyan);
    window->setLayoutDirection(QGuiApplication::layoutDirection());
    zuvaConfigureUnifiedTitlebar(window.get(), ZuvaUnifiedTitlebarMode::unifiedHeader);
    // The size is set before the full-screen state, because a resize afterwards would leave full
    // screen again. WindowPicture is given the same size, so its fit finds nothing to do.
    window->resize(size);
    if (fullScreen) window->setWindowState(Qt::WindowFullScreen);
    zuvaUnifiedTitlebarWindow(window.get(), ZuvaUnifiedTitlebarMode::unifiedHeader, 16, 14);

    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(10);
    headerLayout->addWidget(label(QStringLiteral("cities.csv"), ZuvaTextStyle::headline, ZuvaGlassTokens::textPrimary));
    headerLayout->addWidget(label(sheetSize(c, 1204, 12), ZuvaTextStyle::callout, ZuvaGlassTokens::textSecondary));
    headerLayout->addStretch();
    headerLayout->addWidget(workspaceSwitcher(c));
    zuvaUnifiedHeaderBar(header, 52, 14, 8, zuvaBlack(0.24));
    layout->addWidget(header);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    auto* card = new ZuvaGlassCard;
    card->contentLayout()->addWidget(label(text(c, "Column Statistical Profiles", "Sütun İstatistik Profilleri"),
                                           ZuvaTextStyle::headline, ZuvaGlassTokens::textPrimary));
    card->contentLayout()->addStretch();
    bodyLayout->addWidget(card);
    layout->addWidget(body, 1);
    return {windowPicture(std::move(window), size)};
}

// A sidebar from the window's top edge, its first row below the buttons.
GalleryScene fullHeightSidebarWindow(const GalleryContext& c, QSize size) {
    auto window = std::make_unique<ZuvaGroundBackground>(ZuvaProductPalette::deepCyan);
    // The sidebar stays on the left, under the buttons, whatever the direction of the text; its rows and the
    // content follow the language.
    window->setLayoutDirection(Qt::LeftToRight);
    zuvaUnifiedTitlebarWindow(window.get(), ZuvaUnifiedTitlebarMode::fullHeightSidebar, 16, 14);

    auto* layout = new QHBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    class Sidebar : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.fillRect(rect(), zuvaBlack(0.24));
            // The dividing line, one pixel wide along the right edge: x = 209 for a width of 210.
            // It can stay on the right in right-to-left languages too, as the window keeps the
            // sidebar on the left.
            painter.fillRect(QRect(width() - 1, 0, 1, height()), ZuvaGlassTokens::borderSubtle);
        }
    };
    auto* sidebar = new Sidebar;
    // Children take their direction from the window, which is fixed to left-to-right, so the
    // sidebar and the body each have the application's direction set again.
    sidebar->setLayoutDirection(QGuiApplication::layoutDirection());
    sidebar->setFixedWidth(210);
    // The side margins belong to the widget, not its layout, and leave rows of 210 - 24 = 186
    // pixels. The top is 0 here; the space for the window's buttons is left to
    // zuvaSidebarTitlebarClearance, called once the rows are in.
    sidebar->setContentsMargins(12, 0, 12, 12);
    auto* sidebarLayout = new QVBoxLayout(sidebar);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(6);
    sidebarLayout->addWidget(label(text(c, "Window", "Pencere"), ZuvaTextStyle::caption, ZuvaGlassTokens::textMuted));
    for (const char* file : {"cities.csv", "orders.xlsx", "events.jsonl"}) {
        auto* row = new ZuvaGlassButton(QString::fromLatin1(file));
        // Compared as a string_view, which looks at the characters; == on two const char pointers
        // would compare addresses.
        row->setActive(std::string_view(file) == "cities.csv");
        sidebarLayout->addWidget(row);
    }
    sidebarLayout->addStretch();
    zuvaSidebarTitlebarClearance(sidebar, 0);
    layout->addWidget(sidebar);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    body->setLayoutDirection(QGuiApplication::layoutDirection());
    auto* card = new ZuvaGlassCard;
    card->contentLayout()->addWidget(label(text(c, "Column Statistical Profiles", "Sütun İstatistik Profilleri"),
                                           ZuvaTextStyle::headline, ZuvaGlassTokens::textPrimary));
    card->contentLayout()->addStretch();
    bodyLayout->addWidget(card);
    layout->addWidget(body, 1);
    return {windowPicture(std::move(window), size)};
}

// The content a suite app puts in a floating panel: a dark glass sheet with a title, a field and an action.
class GlassSheet : public QWidget {
public:
    // The layout is made here and filled by the caller through layout(), so it has to stay a
    // QVBoxLayout: floatingPanel casts it back to one.
    GlassSheet() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(18, 16, 18, 18);
        layout->setSpacing(10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ZuvaGlassShapes::fillWithInnerBorder(painter, rect(), 16, zuvaBlack(0.42), ZuvaGlassTokens::borderStrong);
    }
};

GalleryScene floatingPanel(const GalleryContext& c) {
    // The controller is shared with the WindowPicture below, which holds on to it as owner;
    // without that this function's reference would be the one that ends on return, while the
    // picture still refers to the panel.
    auto controller = std::make_shared<ZuvaFloatingPanelController>(QSize(340, 190), false);
    // The builder holds c by reference, so it must run while the context is alive. The sheet it
    // returns has no parent yet, and the panel is asked for after show has been called.
    controller->show(false, QRect(40, 40, 0, 0), [&c] {
        auto* sheet = new GlassSheet;
        sheet->setLayoutDirection(QGuiApplication::layoutDirection());
        auto* layout = sheet->layout();
        layout->addWidget(label(text(c, "Run Active SQL Query", "Aktif SQL Sorgusunu Çalıştır"),
                                ZuvaTextStyle::headline, ZuvaGlassTokens::textPrimary));
        layout->addWidget(label(text(c, "Embedded SQLite 3 (:memory:) — Active table name: `sheet`",
                                     "Yerleşik SQLite 3 (:memory:) — Aktif tablo adı: `sheet`"),
                                ZuvaTextStyle::callout, ZuvaGlassTokens::textSecondary));
        auto* field = new QLineEdit(QStringLiteral("SELECT city, population FROM sheet"));
        ZuvaGlassInputField::apply(*field);
        layout->addWidget(field);
        auto* actions = new QHBoxLayout;
        actions->addStretch();
        actions->addWidget(new ZuvaGlassButton(text(c, "Cancel", "Vazgeç")));
        actions->addWidget(new ZuvaPrimaryButton(text(c, "Run SQL", "SQL çalıştır")));
        // addLayout belongs to the box layout, not to QLayout, which is what layout() returns. The
        // cast is right because GlassSheet's constructor made a QVBoxLayout.
        static_cast<QVBoxLayout*>(layout)->addLayout(actions);
        return sheet;
    });
    QWidget& panel = *controller->panel();
    return {new WindowPicture(controller, panel, panel.size(), false)};
}

// A tab an app lets the user drag out of its window: the region lies over the tab (outlined here, the region
// itself draws nothing).
GalleryScene tearOffRegion(const GalleryContext& c) {
    class Outline : public QWidget {
    public:
        // The outline is a sibling of the region, so both use the same coordinates and it isn't
        // clipped to the region it goes round. Being transparent for the mouse, it leaves presses
        // to what lies under it.
        explicit Outline(QWidget* region) : QWidget(region->parentWidget()), region_(region) {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            setGeometry(region_->geometry().adjusted(-3, -3, 3, 3));
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(ZuvaGlassTokens::accentCyan, 1.2, Qt::DashLine));
            // Moved in by half the 1.2-pixel pen, so the dashed line isn't cut off at the widget's
            // edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 10, 10);
        }

    private:
        QWidget* region_;
    };

    auto* card = new ZuvaGlassCard(12);
    card->setFixedWidth(360);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(8);
    auto* tab = new ZuvaGlassButton(QStringLiteral("cities.csv"));
    tab->setActive(true);
    tabs->addWidget(tab);
    tabs->addWidget(new ZuvaGlassButton(QStringLiteral("orders.xlsx")));
    tabs->addStretch();
    card->contentLayout()->addLayout(tabs);
    auto* hint = label(text(c, "Or drag & drop any tabular file anywhere into this window",
                            "Veya herhangi bir tablo dosyasını bu pencereye sürükleyip bırakın"),
                       ZuvaTextStyle::callout, ZuvaGlassTokens::textSecondary);
    hint->setWordWrap(true);
    card->contentLayout()->addWidget(hint);
    // The region covers the active tab, and follows it when the layout moves it.
    auto* region = new ZuvaTearOffDragRegion({}, {}, card);
    class Follow : public QObject {
    public:
        // Being a child of the region, the filter is deleted with it, and Qt then drops it from
        // the tab, so region_ is not used after the region is gone.
        Follow(QWidget* tab, QWidget* region) : QObject(region), region_(region) { tab->installEventFilter(this); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            // Qt sends these events once the new geometry is in place, so it can be read from the
            // tab. It is copied as it is, which needs the tab and the region to have the same
            // parent widget.
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                region_->setGeometry(static_cast<QWidget*>(watched)->geometry());
            return false;
        }

    private:
        QWidget* region_;
    };
    new Follow(tab, region);
    // Neither object needs a variable, since a parent owns each. A new child widget goes on top of
    // its siblings, so the outline, made last, is drawn over the region.
    new Outline(region);
    return {centered(card)};
}

const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"window.unified-header.normal",
         {720, 360},
         GalleryBackground::plain(Qt::black),
         [](const GalleryContext& c) {
             return unifiedHeaderWindow(c, {720, 360}, false);
         }},
        {"window.unified-header.fullscreen",
         {720, 360},
         GalleryBackground::plain(Qt::black),
         [](const GalleryContext& c) {
             // This size has to equal the picture's size in the entry above. Were they different,
             // WindowPicture would resize the window when it is itself resized, and the
             // full-screen state would be lost.
             return unifiedHeaderWindow(c, {720, 360}, true);
         }},
        {"window.full-height-sidebar.normal",
         {720, 360},
         GalleryBackground::plain(Qt::black),
         [](const GalleryContext& c) {
             return fullHeightSidebarWindow(c, {720, 360});
         }},
        {"window.floating-panel.glass",
         {480, 300},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return floatingPanel(c); }},
        {"window.tear-off-region.normal",
         {480, 200},
         GalleryBackground::ground(),
         [](const GalleryContext& c) { return tearOffRegion(c); }},
    };
});

}  // namespace
}  // namespace zuva::gallery
