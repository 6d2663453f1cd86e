#pragma once
// What a later start hands to the running studio, without Qt: its working folder, its arguments and its
// activation token, sent as one JSON line. Folder and arguments are bytes as the system gives them, and arrive
// unchanged: a file name need not be UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

struct ZuvaTableHandOverRequest {
    std::string workingFolder;
    std::vector<std::string> arguments;
    std::string activationToken;

    // This process's: its working folder, its arguments after the program's name less the options a Qt
    // application takes for itself (-platform xcb, -reverse, …), and its activation token.
    static ZuvaTableHandOverRequest ofThisProcess(int argc, char** argv);

    // What keeps this request from being handed over or opened, as the launcher says it: a message longer than
    // a studio reads, or a relative file name without the folder to read it from (the start's folder was
    // deleted). None when it can go.
    std::optional<std::string> refusal() const;
    // Whether the text starts with a URL scheme and its colon.
    static bool startsWithScheme(std::string_view text);

    // One line of JSON. A folder or argument that is UTF-8 is a string; any other is the array of its bytes.
    std::string encode() const;
    // None for a message that is not such a line (an activation token that is not UTF-8 reads as empty).
    static std::optional<ZuvaTableHandOverRequest> decode(std::string_view message);
};

}  // namespace zuva
