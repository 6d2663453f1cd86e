#include "app/ui/look/SheetBusyCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "app/ui/look/SheetSpinner.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

namespace {

constexpr int tickMs = 1000;

void setColor(QLabel& label, QColor color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

}  // namespace

SheetBusyCard::SheetBusyCard(const QString& name, QWidget* parent) : ZuvaGlassCard(16, 12, parent) {
    setObjectName(name);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new SheetSpinner(Qt::white, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(name + QStringLiteral(".title"));
    title_->setFont(ZuvaKitLook::font(ZuvaTextStyle::callout, QFont::DemiBold));
    title_->setWordWrap(true);
    setColor(*title_, Qt::white);
    texts->addWidget(title_);
    elapsed_ = new QLabel(this);
    elapsed_->setObjectName(name + QStringLiteral(".elapsed"));
    elapsed_->setFont(ZuvaKitLook::font(ZuvaTextStyle::caption));
    setColor(*elapsed_, ZuvaGlassTokens::textSecondary);
    texts->addWidget(elapsed_);
    row->addLayout(texts, 1);
    cancel_ = new ZuvaGlassButton({}, this);
    cancel_->setObjectName(name + QStringLiteral(".cancel"));
    cancel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        // A copy: the work it cancels may set the card's work anew, and with it onCancel_.
        if (const auto cancel = onCancel_) cancel();
    });
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    tick_.setInterval(tickMs);
    connect(&tick_, &QTimer::timeout, this, &SheetBusyCard::showElapsed);
}

void SheetBusyCard::setWork(const QString& title, ZuvaLanguage language, std::function<void()> cancel) {
    language_ = language;
    title_->setText(title);
    onCancel_ = std::move(cancel);
    cancel_->setText(toQString(zuvaText("Cancel", "İptal", {}, language)));
    cancel_->setVisible(static_cast<bool>(onCancel_));
    showElapsed();
}

qint64 SheetBusyCard::elapsedSeconds() const {
    return clock_.isValid() ? clock_.elapsed() / 1000 : 0;
}

void SheetBusyCard::showEvent(QShowEvent* event) {
    ZuvaGlassCard::showEvent(event);
    clock_.start();
    tick_.start();
    showElapsed();
}

void SheetBusyCard::hideEvent(QHideEvent* event) {
    ZuvaGlassCard::hideEvent(event);
    tick_.stop();
    clock_.invalidate();
}

void SheetBusyCard::showElapsed() {
    const std::string seconds = std::to_string(elapsedSeconds());
    elapsed_->setText(toQString(zuvaText(seconds + " s elapsed", seconds + " sn geçti", {}, language_)));
}

}  // namespace zuva
