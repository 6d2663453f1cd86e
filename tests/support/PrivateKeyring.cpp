/*
 * Starts the current test program again inside a private D-Bus session, through a shell that
 * unlocks a keyring daemon and then turns into the test program. The caller gets the outcome as a
 * process result. Locking goes to whatever session bus the environment names, so it belongs in
 * that inner run.
 */
#include "support/PrivateKeyring.h"

#include <filesystem>
#include <map>

#include "kit/process/ZuvaProcessRunner.h"
#include "support/TestSupport.h"

namespace zuva::test {

// The named test must look for `probe` before calling this, or the inner run would start yet
// another.
ZuvaProcessResult runWithPrivateKeyring(const std::string& testName, const std::string& probe) {
    TemporaryFolder folder;
    const std::filesystem::path runtime = folder / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // The daemon reads the login keyring's (empty) password from standard input and prints its variables.
    const std::string script =
        "eval \"$(printf '\\n' | gnome-keyring-daemon --unlock --components=secrets)\" && export GNOME_KEYRING_CONTROL"
        " && exec \"$0\" --gtest_filter=\"$1\"";
    // After the script, bash takes the next arguments as $0 and $1: the program and the test's
    // name. The link is resolved here, because inside bash /proc/self/exe would name bash.
    return ZuvaProcessRunner::run(
        "/usr/bin/dbus-run-session",
        {"--", "/bin/bash", "-c", script, std::filesystem::read_symlink("/proc/self/exe").string(), testName},
        std::nullopt,
        std::map<std::string, std::string>{{probe, "1"},
                                           {"HOME", (folder / "home").string()},
                                           {"XDG_DATA_HOME", (folder / "data").string()},
                                           {"XDG_CONFIG_HOME", (folder / "config").string()},
                                           {"XDG_CACHE_HOME", (folder / "cache").string()},
                                           {"XDG_RUNTIME_DIR", runtime.string()}});
}

bool lockPrivateKeyring() {
    const auto locked =
        ZuvaProcessRunner::run("/usr/bin/dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.secrets",
                                                      "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                                                      "array:objpath:/org/freedesktop/secrets/collection/login"});
    // With --print-reply, dbus-send waits for the answer and fails on an error reply.
    return locked.exitCode == 0;
}

}  // namespace zuva::test
