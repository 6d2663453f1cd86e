/*
 * Keeps a scrolling column of file rows in step with the controller's recent files. The
 * recentFilesChanged signal leads to refresh(), which sets the card's visibility and rebuilds the
 * rows only when the list differs from the copy in shownFiles_. A click on a row goes back to the
 * controller as an open command. RowScroller turns the rows' total height into the size hints that
 * let the card shrink.
 */
#include "app/ui/welcome/SheetRecentFilesCard.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/welcome/SheetRecentFileRow.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaOverlayScrollBars.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr int rowSpacing = 6;
constexpr int shortestRowCount = 2;

// The rows' scroll area: as tall as all the rows where there is room, down to two rows where there is not.
class RowScroller : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Passes on the full height of the rows, since QScrollArea's own hint is capped at a size
    // derived from the font.
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QSize(); }
    // Eight rows of 24 need 8 * 24 + 7 * 6 = 234, but the minimum is 2 * 24 + 6 = 54. With two
    // rows or fewer the minimum is the full height, so nothing scrolls. The first row's height
    // stands for the others.
    QSize minimumSizeHint() const override {
        const QSize all = sizeHint();
        const auto* rows = widget() ? widget()->layout() : nullptr;
        if (!rows || rows->count() <= shortestRowCount) return all;
        const QWidget* first = rows->itemAt(0)->widget();
        const int row = first ? first->sizeHint().height() : 0;
        return {all.width(), std::min(all.height(), shortestRowCount * row + (shortestRowCount - 1) * rowSpacing)};
    }
};

}  // namespace

SheetRecentFilesCard::SheetRecentFilesCard(SheetStudioViewModel& viewModel, QWidget* parent)
    : ZuvaGlassCard(12, 12, parent), viewModel_(viewModel),
      heading_(makeSheetTextLabel(ZuvaKitLook::font(10, QFont::Bold), ZuvaGlassTokens::textMuted, this)) {
    setObjectName("welcomeView.recentFiles");
    setFixedWidth(width);
    heading_->setObjectName("welcomeView.recentHeading");
    contentLayout()->setSpacing(rowSpacing);
    // At the leading edge in either direction, whatever the direction of its text.
    contentLayout()->addWidget(heading_, 0, Qt::AlignLeft);
    scroll_ = new RowScroller(this);
    scroll_->setObjectName("welcomeView.recentScroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    // The rows widget follows the viewport's width, so long names are shortened in the row instead
    // of running past the edge.
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    ZuvaOverlayScrollBars::attach(*scroll_);
    auto* rows = new QWidget;
    list_ = new QVBoxLayout(rows);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(rowSpacing);
    scroll_->setWidget(rows);
    rows->setAutoFillBackground(false);  // the scroll area turns it on; the card shows through
    contentLayout()->addWidget(scroll_, 1);
    connect(&viewModel_, &SheetStudioViewModel::recentFilesChanged, this, &SheetRecentFilesCard::refresh);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetRecentFilesCard::relabel);
    // The signals report only later changes, so the current language and list are fetched here,
    // once the layout that refresh() fills exists.
    relabel();
    refresh();
}

// Walks the layout, not the child widgets, so the result is in display order and leaves out
// replaced rows that still await deletion.
std::vector<SheetRecentFileRow*> SheetRecentFilesCard::rows() const {
    std::vector<SheetRecentFileRow*> result;
    for (int index = 0; index < list_->count(); ++index)
        if (auto* row = qobject_cast<SheetRecentFileRow*>(list_->itemAt(index)->widget())) result.push_back(row);
    return result;
}

void SheetRecentFilesCard::refresh() {
    const auto& files = viewModel_.recentFiles().files();
    // Must come before the early return: on a first call with no files both lists are empty and
    // equal, yet the card still has to be hidden.
    setVisible(!files.empty());
    if (files == shownFiles_) return;
    shownFiles_ = files;
    for (auto* row : rows()) {
        // Taken out of the layout at once, because deletion comes later and the old rows would
        // otherwise still count in rows() and in the size hints.
        list_->removeWidget(row);
        row->deleteLater();  // the clicked row may be the one asking
    }
    for (const auto& file : shownFiles_) {
        auto* row = new SheetRecentFileRow(file, scroll_->widget());
        // The path is captured by value because the loop variable refers into shownFiles_, which a
        // refresh during the open command may replace.
        connect(row, &QAbstractButton::clicked, &viewModel_,
                [this, file] { viewModel_.perform(studioCommand::openFile(file)); });
        list_->addWidget(row);
    }
    // The scroll area's hints depend on the number of rows, so the surrounding layout is told to
    // ask for them again.
    scroll_->updateGeometry();
}

void SheetRecentFilesCard::relabel() {
    heading_->setText(toQString(zuvaText("RECENT FILES", "SON DOSYALAR", {}, viewModel_.language())));
}

}  // namespace zuva
