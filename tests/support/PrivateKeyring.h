#pragma once
// A keyring of its own for a test half that must make the keyring refuse: the test program runs again, with
// `probe` set in its environment and only the named test, on a private session bus with a gnome-keyring daemon
// of its own (unlocked, in a temporary home), so locking that keyring touches no other test's.
#include <string>

#include "kit/process/ZuvaProcessResult.h"

namespace zuva::test {

// Runs this test program's `testName` (Suite.Test) as told above; the bus and its daemon end with it.
ZuvaProcessResult runWithPrivateKeyring(const std::string& testName, const std::string& probe);
// In such a run: locks the keyring's login collection, so it refuses to delete its items. False when it could
// not.
bool lockPrivateKeyring();

}  // namespace zuva::test
