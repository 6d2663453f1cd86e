#pragma once
// How the studio window shows a sheet: a frameless window-modal dialog around one content view (no title bar of the
// window manager over the sheet's own look), centred over the window, made when the controller's
// flag turns true and taken down when it turns false. Closing the dialog from outside (Escape, the window's
// close button) runs `onDismissed`, which clears that flag.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace zuva::SheetModalDialog {

// Shows `content` (taken over) in a new dialog over `host`'s window, at the content's size hint.
QDialog* present(QWidget& host, const QString& name, QWidget* content, std::function<void()> onDismissed);
// Hides the dialog without running its `onDismissed` and deletes it once the current event is done.
void dismiss(QDialog* dialog);

}  // namespace zuva::SheetModalDialog
