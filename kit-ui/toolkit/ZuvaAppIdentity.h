#pragma once
// The suite's apps that have an emblem, and how a free-form app name or bundle identifier maps to one of them.
// The emblem artwork dispatches on the case order (three ranges of tags), so the order is fixed; the raw value
// of a case is its name in lower case.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"

namespace zuva {

enum class ZuvaAppIdentity : unsigned char {
    zuvaBureau,
    snipGlueMax,
    metaScrub,
    pileSort,
    massLabel,
    stashTray,
    zuvaTakeoff,
    zuvaScrapbook,
    zuvaJotter,
    zuvaFoolscapMax,
    zuvaSeeker,
    zuvaCascade,
    zuvaDais,
    zuvaBinder,
    zuvaBurst,
    zuvaLintel,
    zuvaHush,
    zuvaChore,
    zuvaRouse,
    zuvaKnob,
    zuvaWrench,
    zuvaRenewal,
    zuvaSquash,
    zuvaSibyl,
    zuvaSatchel,
    zuvaTable,
    zuvaRoamer,
    zuvaPlenum,
    zuvaGaze,
    zuvaPinhole,
    zuvaEyepiece,
    zuvaAtelier,
    zuvaTrimmer,
    zuvaScreening,
    zuvaMorph,
    zuvaManuscript,
    zuvaLectern,
    zuvaFader,
    zuvaRefrain,
    zuvaLarynx,
    zuvaSwell,
    zuvaSketchpad,
    zuvaGridline,
    zuvaEmulsion,
    zuvaArcadeForge,
    zuvaBroadcast,
    zuvaSweep,
    zuvaMnemo,
    zuvaVitals,
    zuvaReap,
    zuvaWattage,
    zuvaPanorama,
    zuvaTypist,
    zuvaRoverScout,
    zuvaLeash,
    zuvaHitch,
    zuvaFerry,
    zuvaMesh,
    zuvaWaymark,
    zuvaRelay,
    zuvaOnion,
    zuvaGatherer,
    zuvaColony,
    zuvaHerald,
    zuvaKiosk,
    zuvaAlmanac,
    zuvaInnkeeper,
    zuvaCoffer,
    zuvaDockyard,
    zuvaPlatter,
    zuvaProvenance,
    zuvaPalisade,
    zuvaTerrarium,
    zuvaHandset,
    zuvaLifeline,
    zuvaCheckup,
    zuvaTunnel,
    zuvaKeepsake,
    zuvaBulwark,
};

template <>
struct ZuvaEnumCases<ZuvaAppIdentity> {
    using A = ZuvaAppIdentity;
    using S = std::string_view;
    using I = std::pair<A, S>;
    static constexpr std::array cases{
        I{A::zuvaBureau, S{"zuvabureau"}},
        I{A::snipGlueMax, S{"snipgluemax"}},
        I{A::metaScrub, S{"metascrub"}},
        I{A::pileSort, S{"pilesort"}},
        I{A::massLabel, S{"masslabel"}},
        I{A::stashTray, S{"stashtray"}},
        I{A::zuvaTakeoff, S{"zuvatakeoff"}},
        I{A::zuvaScrapbook, S{"zuvascrapbook"}},
        I{A::zuvaJotter, S{"zuvajotter"}},
        I{A::zuvaFoolscapMax, S{"zuvafoolscapmax"}},
        I{A::zuvaSeeker, S{"zuvaseeker"}},
        I{A::zuvaCascade, S{"zuvacascade"}},
        I{A::zuvaDais, S{"zuvadais"}},
        I{A::zuvaBinder, S{"zuvabinder"}},
        I{A::zuvaBurst, S{"zuvaburst"}},
        I{A::zuvaLintel, S{"zuvalintel"}},
        I{A::zuvaHush, S{"zuvahush"}},
        I{A::zuvaChore, S{"zuvachore"}},
        I{A::zuvaRouse, S{"zuvarouse"}},
        I{A::zuvaKnob, S{"zuvaknob"}},
        I{A::zuvaWrench, S{"zuvawrench"}},
        I{A::zuvaRenewal, S{"zuvarenewal"}},
        I{A::zuvaSquash, S{"zuvasquash"}},
        I{A::zuvaSibyl, S{"zuvasibyl"}},
        I{A::zuvaSatchel, S{"zuvasatchel"}},
        I{A::zuvaTable, S{"zuvatable"}},
        I{A::zuvaRoamer, S{"zuvaroamer"}},
        I{A::zuvaPlenum, S{"zuvaplenum"}},
        I{A::zuvaGaze, S{"zuvagaze"}},
        I{A::zuvaPinhole, S{"zuvapinhole"}},
        I{A::zuvaEyepiece, S{"zuvaeyepiece"}},
        I{A::zuvaAtelier, S{"zuvaatelier"}},
        I{A::zuvaTrimmer, S{"zuvatrimmer"}},
        I{A::zuvaScreening, S{"zuvascreening"}},
        I{A::zuvaMorph, S{"zuvamorph"}},
        I{A::zuvaManuscript, S{"zuvamanuscript"}},
        I{A::zuvaLectern, S{"zuvalectern"}},
        I{A::zuvaFader, S{"zuvafader"}},
        I{A::zuvaRefrain, S{"zuvarefrain"}},
        I{A::zuvaLarynx, S{"zuvalarynx"}},
        I{A::zuvaSwell, S{"zuvaswell"}},
        I{A::zuvaSketchpad, S{"zuvasketchpad"}},
        I{A::zuvaGridline, S{"zuvagridline"}},
        I{A::zuvaEmulsion, S{"zuvaemulsion"}},
        I{A::zuvaArcadeForge, S{"zuvaarcadeforge"}},
        I{A::zuvaBroadcast, S{"zuvabroadcast"}},
        I{A::zuvaSweep, S{"zuvasweep"}},
        I{A::zuvaMnemo, S{"zuvamnemo"}},
        I{A::zuvaVitals, S{"zuvavitals"}},
        I{A::zuvaReap, S{"zuvareap"}},
        I{A::zuvaWattage, S{"zuvawattage"}},
        I{A::zuvaPanorama, S{"zuvapanorama"}},
        I{A::zuvaTypist, S{"zuvatypist"}},
        I{A::zuvaRoverScout, S{"zuvaroverscout"}},
        I{A::zuvaLeash, S{"zuvaleash"}},
        I{A::zuvaHitch, S{"zuvahitch"}},
        I{A::zuvaFerry, S{"zuvaferry"}},
        I{A::zuvaMesh, S{"zuvamesh"}},
        I{A::zuvaWaymark, S{"zuvawaymark"}},
        I{A::zuvaRelay, S{"zuvarelay"}},
        I{A::zuvaOnion, S{"zuvaonion"}},
        I{A::zuvaGatherer, S{"zuvagatherer"}},
        I{A::zuvaColony, S{"zuvacolony"}},
        I{A::zuvaHerald, S{"zuvaherald"}},
        I{A::zuvaKiosk, S{"zuvakiosk"}},
        I{A::zuvaAlmanac, S{"zuvaalmanac"}},
        I{A::zuvaInnkeeper, S{"zuvainnkeeper"}},
        I{A::zuvaCoffer, S{"zuvacoffer"}},
        I{A::zuvaDockyard, S{"zuvadockyard"}},
        I{A::zuvaPlatter, S{"zuvaplatter"}},
        I{A::zuvaProvenance, S{"zuvaprovenance"}},
        I{A::zuvaPalisade, S{"zuvapalisade"}},
        I{A::zuvaTerrarium, S{"zuvaterrarium"}},
        I{A::zuvaHandset, S{"zuvahandset"}},
        I{A::zuvaLifeline, S{"zuvalifeline"}},
        I{A::zuvaCheckup, S{"zuvacheckup"}},
        I{A::zuvaTunnel, S{"zuvatunnel"}},
        I{A::zuvaKeepsake, S{"zuvakeepsake"}},
        I{A::zuvaBulwark, S{"zuvabulwark"}},
    };
};

namespace ZuvaAppIdentities {

// Another name for zuvaRoverScout.
inline constexpr ZuvaAppIdentity zuvaScout = ZuvaAppIdentity::zuvaRoverScout;

// The identity of the raw value, matched exactly (case-sensitive).
std::optional<ZuvaAppIdentity> fromRawValue(std::string_view rawValue);
// A bundle identifier by its last dot-separated part, a display name by its lower-cased letters, marks and
// digits ("Zuva Table!" -> zuvaTable), then a few historical aliases; nothing when no app matches.
std::optional<ZuvaAppIdentity> resolve(std::string_view name);
// The running program, read anew on every call: its bundle identifier, then its bundle name, then its process
// name (the bundle carries no separate display name here).
std::optional<ZuvaAppIdentity> current();

}  // namespace ZuvaAppIdentities

// JSON form: the raw value; reading anything else fails.
void to_json(nlohmann::json& json, ZuvaAppIdentity identity);
void from_json(const nlohmann::json& json, ZuvaAppIdentity& identity);

}  // namespace zuva
