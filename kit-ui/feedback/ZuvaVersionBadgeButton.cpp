/*
 * Wraps the version badge in a button and opens the version-and-logs sheet on a click. The button
 * and the sheet share one logger, chosen in the constructor, so the sheet shows the log that
 * logger() returns. presentSheet() builds the dialog, gives the view a callback that closes it,
 * and tracks it in sheet_, which turns null by itself once the dialog is destroyed.
 */
#include "kit-ui/feedback/ZuvaVersionBadgeButton.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>

#include "kit-ui/feedback/ZuvaFeedbackButton.h"
#include "kit-ui/feedback/ZuvaVersionAndLogsView.h"
#include "kit-ui/feedback/ZuvaVersionBadge.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

// A plain button whose whole face is the version badge.
class BadgeButton : public QAbstractButton {
public:
    // The layout makes the badge a child of the button, which then takes its size from the badge's
    // fixed size.
    explicit BadgeButton(ZuvaVersionBadge* badge, QWidget* parent = nullptr) : QAbstractButton(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(badge);
        // Mouse events pass through the badge to the button; otherwise the child on top would
        // receive the presses first.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    // QAbstractButton leaves paintEvent() pure virtual, so it must be defined; the child badge
    // draws itself.
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

// logger_ is chosen after appName_ has taken over the argument, so the lookup has to use the
// member; the class declares them in that order.
ZuvaVersionBadgeButton::ZuvaVersionBadgeButton(std::string appName, ZuvaAppVersion version,
                                               std::shared_ptr<ZuvaAppLogger> logger, ZuvaProductPalette palette,
                                               ZuvaLanguage language, bool showBuild, bool showFeedbackButton,
                                               QWidget* parent)
    : QWidget(parent), appName_(std::move(appName)), version_(std::move(version)),
      logger_(logger ? std::move(logger) : ZuvaAppLogger::shared(appName_)), palette_(palette), language_(language) {
    setObjectName("versionBadgeButton");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);

    auto* badge = new BadgeButton(new ZuvaVersionBadge(version_, showBuild));
    badge->setObjectName("versionBadgeButton.badge");
    // The tooltip always carries the build, whatever the badge shows.
    const std::string detailed = version_.detailedDisplay();
    badge->setToolTip(
        toQString(zuvaText("Version " + detailed + " — Click to view Release History & Logs",
                           "Sürüm " + detailed + " — Sürüm Geçmişi ve Logları görmek için tıklayın", {}, language_)));
    connect(badge, &QAbstractButton::clicked, this, [this] { presentSheet(); });
    row->addWidget(badge, 0, Qt::AlignVCenter);

    if (showFeedbackButton) {
        auto* feedback = new ZuvaFeedbackButton(appName_, version_, ZuvaFeedbackKind::feature, language_,
                                                ZuvaFeedbackButtonStyle::compactIcon, std::nullopt);
        feedback->setObjectName("versionBadgeButton.feedback");
        row->addWidget(feedback, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZuvaVersionBadgeButton::presentSheet() {
    // sheet_ stays set until the dialog is really deleted, so a second click cannot open another
    // sheet beside it.
    if (sheet_) return;
    // The top-level window is the parent, so that window modality blocks that window and not just
    // this small widget.
    auto* dialog = new QDialog(window());
    dialog->setObjectName("versionBadgeButton.sheet");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumSize(sheetMinimumSize);
    dialog->setWindowTitle(toQString(appName_ + " · " + zuvaText("Version & Logs", "Sürüm & Loglar", {}, language_)));
    applyZuvaLanguage(*dialog, language_);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callback holds a guarded pointer, so a call after the dialog is gone does nothing.
    QPointer<QDialog> closing = dialog;
    // No fallback releases are passed: without a bundled log the release card shows its empty
    // text.
    layout->addWidget(new ZuvaVersionAndLogsView(appName_, version_, logger_, palette_, language_, {}, [closing] {
        if (closing) closing->close();
    }));
    // However the dialog ends (Escape handled by the dialog itself too), it goes away.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    sheet_ = dialog;
    dialog->resize(sheetMinimumSize);
    dialog->show();
}

}  // namespace zuva
