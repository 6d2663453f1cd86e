#pragma once
// The desktop facilities the studio controller uses: file dialogs, the clipboard, the file manager and the
// user's URL handlers. The studio gives the controller a Qt implementation; tests give it a recording one.
// Every call but revealFile and openURL is made on the GUI thread; the dialogs are modal.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zuva {

class SheetStudioPlatform {
public:
    virtual ~SheetStudioPlatform() = default;

    // One existing file of the formats the studio reads; none when cancelled. The panel starts in `startFolder`
    // when one is given.
    virtual std::optional<std::filesystem::path>
    chooseFileToOpen(const std::optional<std::filesystem::path>& startFolder) = 0;
    // Where to save, starting at `proposed` (its folder, its name in the name field); the dialog asks before
    // replacing a file. None when cancelled.
    virtual std::optional<std::filesystem::path> chooseSaveLocation(const std::filesystem::path& proposed) = 0;
    // The formats (MIME types) the clipboard's owner declares, without reading any content.
    virtual std::vector<std::string> clipboardFormats() = 0;
    // The clipboard's plain text; none when it holds none.
    virtual std::optional<std::string> clipboardText() = 0;
    // Shows the file, selected, in the file manager; throws when nothing could be started to show it. Called on a
    // worker thread, as asking the file manager may wait.
    virtual void revealFile(const std::filesystem::path& file) = 0;
    // Hands a URL to the user's apps; false when it could not be handed on. Called on a worker thread, as revealFile.
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace zuva
