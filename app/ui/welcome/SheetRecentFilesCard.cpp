#include "app/ui/welcome/SheetRecentFilesCard.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/welcome/SheetRecentFileRow.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

SheetRecentFilesCard::SheetRecentFilesCard(SheetStudioViewModel& viewModel, QWidget* parent)
    : ZuvaGlassCard(12, 12, parent), viewModel_(viewModel),
      heading_(makeSheetTextLabel(ZuvaKitLook::font(10, QFont::Bold), ZuvaGlassTokens::textMuted, this)) {
    setObjectName("welcomeView.recentFiles");
    setFixedWidth(width);
    heading_->setObjectName("welcomeView.recentHeading");
    contentLayout()->setSpacing(6);
    // At the leading edge in either direction, whatever the direction of its text.
    contentLayout()->addWidget(heading_, 0, Qt::AlignLeft);
    connect(&viewModel_, &SheetStudioViewModel::recentFilesChanged, this, &SheetRecentFilesCard::refresh);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetRecentFilesCard::relabel);
    relabel();
    refresh();
}

std::vector<SheetRecentFileRow*> SheetRecentFilesCard::rows() const {
    std::vector<SheetRecentFileRow*> result;
    for (int index = 0; index < contentLayout()->count(); ++index)
        if (auto* row = qobject_cast<SheetRecentFileRow*>(contentLayout()->itemAt(index)->widget()))
            result.push_back(row);
    return result;
}

void SheetRecentFilesCard::refresh() {
    const auto& files = viewModel_.recentFileURLs();
    setVisible(!files.empty());
    if (files == shownFiles_) return;
    shownFiles_ = files;
    for (auto* row : rows()) {
        contentLayout()->removeWidget(row);
        row->deleteLater();  // the clicked row may be the one asking
    }
    for (const auto& file : shownFiles_) {
        auto* row = new SheetRecentFileRow(file, this);
        connect(row, &QAbstractButton::clicked, &viewModel_, [this, file] { viewModel_.openFile(file); });
        contentLayout()->addWidget(row);
    }
}

void SheetRecentFilesCard::relabel() {
    heading_->setText(toQString(zuvaText("RECENT FILES", "SON DOSYALAR", {}, viewModel_.language())));
}

}  // namespace zuva
