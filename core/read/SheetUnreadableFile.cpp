/*
 * Words the reason a file could not be opened or read, and throws it as a reader error. Known
 * errno values get a sentence of their own in both languages; any other reason falls through to a
 * general sentence that ends with the error code's own message.
 */
#include "core/read/SheetUnreadableFile.h"

#include <cerrno>

#include "core/read/SheetReaderError.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

std::string unreadableFileText(const std::filesystem::path& file, std::error_code reason,
                               std::optional<ZuvaLanguage> language) {
    const std::string name = "“" + file.filename().string() + "”";
    const auto text = [&](const std::string& en, const std::string& tr) { return zuvaText(en, tr, {}, language); };
    // The cases below are errno values, which mean the same only in these two categories; an equal
    // number from another category could stand for something else.
    if (reason.category() == std::generic_category() || reason.category() == std::system_category()) {
        switch (reason.value()) {
            case ENOENT:
            // A path that runs through a regular file as if it were a folder names no file either.
            case ENOTDIR:
                return text("The file " + name + " couldn’t be opened because there is no such file.",
                            name + " dosyası bulunamadığı için açılamadı.");
            case EACCES:
            case EPERM:
                return text("The file " + name + " couldn’t be opened because you don’t have permission to read it.",
                            name + " dosyasını okuma izniniz olmadığı için dosya açılamadı.");
            case EISDIR:
                return text(name + " is a folder, not a file, and can’t be opened as a sheet.",
                            name + " bir dosya değil, klasör; tablo olarak açılamaz.");
            case EINVAL:
                // A FIFO, a socket or a device: reading it could wait forever or never end.
                return text(name + " is not a regular file and can’t be opened as a sheet.",
                            name + " normal bir dosya değil; tablo olarak açılamaz.");
            default: break;
        }
    }
    // Only the sentence around it is translated here: reason.message() is inserted as it comes, in
    // both languages.
    return text("The file " + name + " couldn’t be read: " + reason.message() + ".",
                name + " dosyası okunamadı: " + reason.message() + ".");
}

void throwUnreadableFile(const std::filesystem::path& file, std::error_code reason) {
    throw SheetReaderError::unreadableFile(unreadableFileText(file, reason));
}

}  // namespace zuva
