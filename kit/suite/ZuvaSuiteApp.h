/*
 * Gives the suite's code one closed list of apps and the functions that turn an app into its text
 * forms. The enum carries identity only; the text sits in a compile-time table beside it, and the
 * functions declared at the end work from that table through the enum helpers. Adding an app
 * therefore takes three matching edits: the enumerator, its pair in the table, and its symbol in
 * ZuvaSuiteApp.cpp.
 */
#pragma once
// The fifty apps of the suite. The raw value ("Zuva" and the app's name) is also the display name and the JSON
// form; its lower-cased form, the key, names the app's files, notifications, bus name and programs.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

// The enumerators have no explicit values, so they count up from 0 in the order written: zuvaReap
// is 0, zuvaMnemo 1, zuvaPlenum 49. Inserting one in the middle renumbers those after it, so text
// such as the raw value is the form to store or send, not the number. Keep this order and that of
// the pairs below the same, because the symbol table is laid out in it too.
enum class ZuvaSuiteApp {
    zuvaReap,
    zuvaMnemo,
    zuvaVitals,
    zuvaMesh,
    zuvaSweep,
    zuvaRouse,
    zuvaHush,
    zuvaChore,
    zuvaHerald,
    zuvaFerry,
    zuvaColony,
    zuvaGatherer,
    zuvaEyepiece,
    zuvaWattage,
    zuvaLintel,
    zuvaKnob,
    zuvaLarynx,
    zuvaScreening,
    zuvaRelay,
    zuvaKiosk,
    zuvaOnion,
    zuvaWaymark,
    zuvaCascade,
    zuvaSeeker,
    zuvaLectern,
    zuvaSwell,
    zuvaSketchpad,
    zuvaGridline,
    zuvaRefrain,
    zuvaHitch,
    zuvaFader,
    zuvaSibyl,
    zuvaSatchel,
    zuvaAlmanac,
    zuvaInnkeeper,
    zuvaCoffer,
    zuvaDockyard,
    zuvaProvenance,
    zuvaPlatter,
    zuvaTable,
    zuvaPalisade,
    zuvaTerrarium,
    zuvaEmulsion,
    zuvaHandset,
    zuvaLifeline,
    zuvaCheckup,
    zuvaTunnel,
    zuvaRoamer,
    zuvaKeepsake,
    zuvaPlenum,
};

// Ties each enumerator to its raw value for the helpers of ZuvaEnum.h. As an explicit
// specialisation it must be visible before any code uses those helpers with this enum, which is
// why it stands in the same header as the enum itself.
template <>
struct ZuvaEnumCases<ZuvaSuiteApp> {
    // The array's length is deduced from the pairs, so a new pair lengthens it without a count to
    // update, but an enumerator left without a pair is not reported here. The std::string_view is
    // spelled out in each pair because deduction needs one common element type. Raw values must
    // stay ASCII, as appKey relies on it, and must differ by more than case: two that are equal
    // once lower-cased would share a key, and with it a bundle identifier and a notification name.
    static constexpr std::array cases{
        std::pair{ZuvaSuiteApp::zuvaReap, std::string_view{"ZuvaReap"}},
        std::pair{ZuvaSuiteApp::zuvaMnemo, std::string_view{"ZuvaMnemo"}},
        std::pair{ZuvaSuiteApp::zuvaVitals, std::string_view{"ZuvaVitals"}},
        std::pair{ZuvaSuiteApp::zuvaMesh, std::string_view{"ZuvaMesh"}},
        std::pair{ZuvaSuiteApp::zuvaSweep, std::string_view{"ZuvaSweep"}},
        std::pair{ZuvaSuiteApp::zuvaRouse, std::string_view{"ZuvaRouse"}},
        std::pair{ZuvaSuiteApp::zuvaHush, std::string_view{"ZuvaHush"}},
        std::pair{ZuvaSuiteApp::zuvaChore, std::string_view{"ZuvaChore"}},
        std::pair{ZuvaSuiteApp::zuvaHerald, std::string_view{"ZuvaHerald"}},
        std::pair{ZuvaSuiteApp::zuvaFerry, std::string_view{"ZuvaFerry"}},
        std::pair{ZuvaSuiteApp::zuvaColony, std::string_view{"ZuvaColony"}},
        std::pair{ZuvaSuiteApp::zuvaGatherer, std::string_view{"ZuvaGatherer"}},
        std::pair{ZuvaSuiteApp::zuvaEyepiece, std::string_view{"ZuvaEyepiece"}},
        std::pair{ZuvaSuiteApp::zuvaWattage, std::string_view{"ZuvaWattage"}},
        std::pair{ZuvaSuiteApp::zuvaLintel, std::string_view{"ZuvaLintel"}},
        std::pair{ZuvaSuiteApp::zuvaKnob, std::string_view{"ZuvaKnob"}},
        std::pair{ZuvaSuiteApp::zuvaLarynx, std::string_view{"ZuvaLarynx"}},
        std::pair{ZuvaSuiteApp::zuvaScreening, std::string_view{"ZuvaScreening"}},
        std::pair{ZuvaSuiteApp::zuvaRelay, std::string_view{"ZuvaRelay"}},
        std::pair{ZuvaSuiteApp::zuvaKiosk, std::string_view{"ZuvaKiosk"}},
        std::pair{ZuvaSuiteApp::zuvaOnion, std::string_view{"ZuvaOnion"}},
        std::pair{ZuvaSuiteApp::zuvaWaymark, std::string_view{"ZuvaWaymark"}},
        std::pair{ZuvaSuiteApp::zuvaCascade, std::string_view{"ZuvaCascade"}},
        std::pair{ZuvaSuiteApp::zuvaSeeker, std::string_view{"ZuvaSeeker"}},
        std::pair{ZuvaSuiteApp::zuvaLectern, std::string_view{"ZuvaLectern"}},
        std::pair{ZuvaSuiteApp::zuvaSwell, std::string_view{"ZuvaSwell"}},
        std::pair{ZuvaSuiteApp::zuvaSketchpad, std::string_view{"ZuvaSketchpad"}},
        std::pair{ZuvaSuiteApp::zuvaGridline, std::string_view{"ZuvaGridline"}},
        std::pair{ZuvaSuiteApp::zuvaRefrain, std::string_view{"ZuvaRefrain"}},
        std::pair{ZuvaSuiteApp::zuvaHitch, std::string_view{"ZuvaHitch"}},
        std::pair{ZuvaSuiteApp::zuvaFader, std::string_view{"ZuvaFader"}},
        std::pair{ZuvaSuiteApp::zuvaSibyl, std::string_view{"ZuvaSibyl"}},
        std::pair{ZuvaSuiteApp::zuvaSatchel, std::string_view{"ZuvaSatchel"}},
        std::pair{ZuvaSuiteApp::zuvaAlmanac, std::string_view{"ZuvaAlmanac"}},
        std::pair{ZuvaSuiteApp::zuvaInnkeeper, std::string_view{"ZuvaInnkeeper"}},
        std::pair{ZuvaSuiteApp::zuvaCoffer, std::string_view{"ZuvaCoffer"}},
        std::pair{ZuvaSuiteApp::zuvaDockyard, std::string_view{"ZuvaDockyard"}},
        std::pair{ZuvaSuiteApp::zuvaProvenance, std::string_view{"ZuvaProvenance"}},
        std::pair{ZuvaSuiteApp::zuvaPlatter, std::string_view{"ZuvaPlatter"}},
        std::pair{ZuvaSuiteApp::zuvaTable, std::string_view{"ZuvaTable"}},
        std::pair{ZuvaSuiteApp::zuvaPalisade, std::string_view{"ZuvaPalisade"}},
        std::pair{ZuvaSuiteApp::zuvaTerrarium, std::string_view{"ZuvaTerrarium"}},
        std::pair{ZuvaSuiteApp::zuvaEmulsion, std::string_view{"ZuvaEmulsion"}},
        std::pair{ZuvaSuiteApp::zuvaHandset, std::string_view{"ZuvaHandset"}},
        std::pair{ZuvaSuiteApp::zuvaLifeline, std::string_view{"ZuvaLifeline"}},
        std::pair{ZuvaSuiteApp::zuvaCheckup, std::string_view{"ZuvaCheckup"}},
        std::pair{ZuvaSuiteApp::zuvaTunnel, std::string_view{"ZuvaTunnel"}},
        std::pair{ZuvaSuiteApp::zuvaRoamer, std::string_view{"ZuvaRoamer"}},
        std::pair{ZuvaSuiteApp::zuvaKeepsake, std::string_view{"ZuvaKeepsake"}},
        std::pair{ZuvaSuiteApp::zuvaPlenum, std::string_view{"ZuvaPlenum"}},
    };
};

// "zuvamnemo" for zuvaMnemo.
std::string appKey(ZuvaSuiteApp app);
// "com.velquorix." and the key.
std::string bundleIdentifier(ZuvaSuiteApp app);
// The symbol that stands for the app (a symbol-set name; the UI maps it to a bundled icon).
std::string_view symbolName(ZuvaSuiteApp app);
// The app's command-line program names in search order: the key with "-cli", then the key, except for two.
std::vector<std::string> cliBinaryNames(ZuvaSuiteApp app);

}  // namespace zuva
