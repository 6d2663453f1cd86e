#pragma once
// How a command reached its target: the sibling's command-line program (carrying the program's file name),
// the mailbox of the running target, the mailbox plus a launch of the target, or not at all. Two transports
// are equal when they are the same case and, for `cli`, name the same program. No text or JSON form.
#include <string>
#include <variant>

namespace zuva {

class ZuvaSuiteCommandTransport {
public:
    struct Cli {
        std::string binaryName;
        bool operator==(const Cli&) const = default;
    };
    struct LiveDaemonSilentIPC {
        bool operator==(const LiveDaemonSilentIPC&) const = default;
    };
    struct GuiLaunch {
        bool operator==(const GuiLaunch&) const = default;
    };
    struct Unavailable {
        bool operator==(const Unavailable&) const = default;
    };
    using Value = std::variant<Cli, LiveDaemonSilentIPC, GuiLaunch, Unavailable>;

    static ZuvaSuiteCommandTransport cli(std::string binaryName) { return {Cli{std::move(binaryName)}}; }
    static ZuvaSuiteCommandTransport liveDaemonSilentIPC() { return {LiveDaemonSilentIPC{}}; }
    static ZuvaSuiteCommandTransport guiLaunch() { return {GuiLaunch{}}; }
    static ZuvaSuiteCommandTransport unavailable() { return {Unavailable{}}; }

    const Value& value() const { return value_; }
    // The program's name for `cli`, else null.
    const std::string* binaryName() const {
        const auto* program = std::get_if<Cli>(&value_);
        return program ? &program->binaryName : nullptr;
    }

    bool operator==(const ZuvaSuiteCommandTransport&) const = default;

private:
    ZuvaSuiteCommandTransport(Value value) : value_(std::move(value)) {}
    Value value_;
};

}  // namespace zuva
