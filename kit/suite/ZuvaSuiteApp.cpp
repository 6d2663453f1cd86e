/*
 * Derives an app's names from its enum case. The key is the raw value in lower case, and the
 * bundle identifier and command-line program names are built on that key, so changing a raw value
 * changes them all. Symbol names stand apart: they come from a table looked up by the case's
 * index.
 */
#include "kit/suite/ZuvaSuiteApp.h"

#include "kit/platform/ZuvaUnicode.h"

namespace zuva {
namespace {

// Position is the only link between a symbol and its app: entry 0 belongs to zuvaReap, entry 1 to
// zuvaMnemo. An entry inserted at the wrong place hands later apps the wrong symbols.
constexpr std::array<std::string_view, allCases<ZuvaSuiteApp>().size()> symbolNames{
    "xmark.octagon.fill",
    "memorychip.fill",
    "waveform.path.ecg",
    "antenna.radiowaves.left.and.right",
    "sparkles",
    "cup.and.saucer.fill",
    "timer",
    "checklist.checked",
    "paperplane.fill",
    "arrow.left.arrow.right.circle.fill",
    "arrow.down.circle.fill",
    "arrow.down.to.line.circle.fill",
    "camera.aperture",
    "bolt.batteryblock.fill",
    "rectangle.topthird.inset.filled",
    "slider.horizontal.2.square.on.square",
    "waveform.and.mic",
    "play.rectangle.on.rectangle.fill",
    "network.badge.shield.half.filled",
    "terminal.fill",
    "shield.lefthalf.filled",
    "lock.shield.fill",
    "point.3.connected.trianglepath.dotted",
    "magnifyingglass.circle.fill",
    "book.pages.fill",
    "waveform.path",
    "scribble.variable",
    "ruler.fill",
    "music.note.list",
    "iphone.and.arrow.forward",
    "slider.horizontal.3",
    "brain.head.profile",
    "envelope.badge.shield.half.filled.fill",
    "cylinder.split.1x2.fill",
    "server.rack",
    "key.viewfinder",
    "shippingbox.fill",
    "arrow.triangle.branch",
    "externaldrive.fill.badge.checkmark",
    "tablecells.fill",
    "checkerboard.shield",
    "desktopcomputer.and.macbook",
    "camera.filters",
    "iphone.gen3.radiowaves.left.and.right",
    "externaldrive.badge.timemachine",
    "stethoscope",
    "checkmark.shield.fill",
    "folder.fill.badge.gearshape",
    "externaldrive.badge.checkmark",
    "bubble.left.and.bubble.right.fill",
};
// Too many entries do not compile, but missing ones would be filled with empty views at the back,
// so an empty last entry means the table is short.
static_assert(symbolNames.back().size() > 0, "one symbol per app");

}  // namespace

std::string appKey(ZuvaSuiteApp app) {
    // Raw values are ASCII, so root-locale lower-casing is plain ASCII lower-casing here.
    return ZuvaUnicode::lowercased(rawValue(app));
}

std::string bundleIdentifier(ZuvaSuiteApp app) {
    return "com.velquorix." + appKey(app);
}

std::string_view symbolName(ZuvaSuiteApp app) {
    return symbolNames[caseIndex(app)];
}

std::vector<std::string> cliBinaryNames(ZuvaSuiteApp app) {
    const std::string key = appKey(app);
    switch (app) {
        case ZuvaSuiteApp::zuvaGatherer: return {"zuvagt", key + "-cli", key};  // a short alias first
        case ZuvaSuiteApp::zuvaTerrarium: return {key, key + "-cli"};           // the plain name before the "-cli" name
        // zuvaMnemo gives "zuvamnemo-cli", then "zuvamnemo".
        default: return {key + "-cli", key};
    }
}

}  // namespace zuva
