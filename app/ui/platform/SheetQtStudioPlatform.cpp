/*
 * Serves the studio's needs from the desktop through Qt and the session bus: file dialogs, the
 * clipboard, showing a file and opening a URL. Both choose methods build a dialog with a make
 * method and run it through chosenFile(), which blocks until the user answers. A cancelled dialog
 * comes back as an empty optional, whereas a failure to show a file is thrown.
 */
#include "app/ui/platform/SheetQtStudioPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QPointer>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/window/ZuvaWindowActions.h"
#include "kit/platform/ZuvaError.h"
#include "kit/platform/ZuvaSessionBus.h"
#include "kit/platform/ZuvaURL.h"
#include "kit/process/ZuvaOpener.h"

namespace zuva {
namespace {

std::optional<std::filesystem::path> chosenFile(QFileDialog& dialog) {
    // The window the panel was asked from gets the keyboard back once it closes.
    const QPointer<QWidget> asking =
        dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : QApplication::activeWindow();
    // exec() runs an event loop of its own, in which the asking window may be destroyed; the
    // QPointer is then null and the keyboard step is skipped.
    const int answer = dialog.exec();
    // Done before the answer is looked at, so a cancelled dialog returns the keyboard as well.
    if (asking) ZuvaWindowActions::giveKeyboardBack(*asking, &dialog);
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(toUTF8(dialog.selectedFiles().front()));
}

}  // namespace

SheetQtStudioPlatform::SheetQtStudioPlatform(QWidget* window) : window_(window) {}

std::unique_ptr<QFileDialog>
SheetQtStudioPlatform::makeOpenDialog(QWidget* parent, const std::optional<std::filesystem::path>& startFolder) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    // A folder that has gone since leaves the dialog in its own start folder.
    std::error_code error;
    if (startFolder && std::filesystem::is_directory(*startFolder, error))
        dialog->setDirectory(toQString(startFolder->string()));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);  // one existing file, no folders
    dialog->setNameFilter(QString::fromLatin1(openFilter));
    return dialog;
}

std::unique_ptr<QFileDialog> SheetQtStudioPlatform::makeSaveDialog(QWidget* parent,
                                                                   const std::filesystem::path& proposed) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);  // replacing a file is asked first
    dialog->setDirectory(toQString(proposed.parent_path().string()));
    dialog->selectFile(toQString(proposed.filename().string()));
    return dialog;
}

std::optional<std::filesystem::path>
SheetQtStudioPlatform::chooseFileToOpen(const std::optional<std::filesystem::path>& startFolder) {
    // The temporary dialog lives until the end of this full expression, so it outlasts the modal
    // run and is destroyed right after it.
    return chosenFile(*makeOpenDialog(window_, startFolder));
}

std::optional<std::filesystem::path> SheetQtStudioPlatform::chooseSaveLocation(const std::filesystem::path& proposed) {
    const auto chosen = chosenFile(*makeSaveDialog(window_, proposed));
    if (!chosen) return std::nullopt;
    return keepingProposedBytes(proposed, *chosen);
}

// A file name on disk is a row of bytes that need not be valid text, and the dialog returns it
// after a trip through QString, which can alter such bytes. Paths are therefore compared in their
// QString form, and whatever the user left alone is taken from `proposed`. With /d/a.csv proposed
// and /d/b.csv chosen, the folder comes from `proposed` and only the name from `chosen`; in
// another folder, `chosen` is used whole.
std::filesystem::path SheetQtStudioPlatform::keepingProposedBytes(const std::filesystem::path& proposed,
                                                                  const std::filesystem::path& chosen) {
    const auto shown = [](const std::filesystem::path& path) { return toQString(path.string()); };
    if (shown(chosen) == shown(proposed)) return proposed;
    if (shown(chosen.parent_path()) == shown(proposed.parent_path())) return proposed.parent_path() / chosen.filename();
    return chosen;
}

std::vector<std::string> SheetQtStudioPlatform::clipboardFormats() {
    std::vector<std::string> formats;
    // The clipboard may have no data to offer, and the list then stays empty.
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        for (const QString& format : data->formats()) formats.push_back(toUTF8(format));
    return formats;
}

std::optional<std::string> SheetQtStudioPlatform::clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return toUTF8(data->text());
}

void SheetQtStudioPlatform::revealFile(const std::filesystem::path& file) {
    // Without a bus connection, or when the call over it reports failure, control falls through to
    // opening the folder; the error is thrown only if that fails too.
    if (auto bus = ZuvaSessionBus::connect(); bus && bus->showItemInFileManager(ZuvaURL::fileURL(file).string()))
        return;
    // No file manager on the bus: open the folder that holds the file.
    if (!ZuvaOpener::open(file.parent_path().string()))
        throw ZuvaError("No file manager could be started to show " + file.string() + ".");
}

bool SheetQtStudioPlatform::openURL(const std::string& url) {
    return ZuvaOpener::open(url);
}

}  // namespace zuva
