#pragma once
// What a later start hands to the running studio, without Qt: its working folder, its arguments and its
// activation token, sent as one JSON line. The studio reads it with ZuvaTableHandOver::decode.
#include <string>
#include <vector>

namespace zuva {

struct ZuvaTableHandOverRequest {
    std::string workingFolder;
    std::vector<std::string> arguments;
    std::string activationToken;

    // This process's: its working folder, its arguments after the program's name less the options a Qt
    // application takes for itself (-platform xcb, -reverse, …), and its activation token.
    static ZuvaTableHandOverRequest ofThisProcess(int argc, char** argv);

    // One line of JSON; bytes that are not UTF-8 become U+FFFD.
    std::string encode() const;
};

}  // namespace zuva
