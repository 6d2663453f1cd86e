#include "app/ui/look/SheetModalDialog.h"

#include <QDialog>
#include <QVBoxLayout>

#include "kit-ui/window/ZuvaWindowActions.h"

namespace zuva::SheetModalDialog {

QDialog* present(QWidget& host, const QString& name, QWidget* content, std::function<void()> onDismissed) {
    // Frameless under a window manager too: the sheet draws its own look, attached to the window.
    auto* dialog = new QDialog(host.window(), Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setObjectName(name);
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    dialog->resize(content->sizeHint().expandedTo(content->minimumSize()));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, onDismissed = std::move(onDismissed)] {
        const auto callback = onDismissed;  // the connection, and with it this copy's source, goes first
        dismiss(dialog);
        if (callback) callback();
    });
    dialog->show();
    return dialog;
}

void dismiss(QDialog* dialog) {
    if (dialog == nullptr) return;
    QObject::disconnect(dialog, &QDialog::finished, nullptr, nullptr);
    dialog->hide();
    // The keyboard goes back to the window the sheet belonged to.
    if (QWidget* window = dialog->parentWidget()) ZuvaWindowActions::giveKeyboardBack(*window, dialog);
    dialog->deleteLater();
}

}  // namespace zuva::SheetModalDialog
