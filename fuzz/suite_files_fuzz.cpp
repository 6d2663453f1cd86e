// Reads arbitrary bytes as every file the suite's apps leave for each other: the command mailbox, the seven
// live-status records and a live tile, each decoded from the text and read from its file through the buses.
// Every read gives a record or none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "kit/suite/ZuvaSuiteApp.h"
#include "kit/suite/ZuvaSuiteCommandEnvelope.h"
#include "kit/suite/ZuvaSuiteJSON.h"
#include "kit/suite/bus/ZuvaLiveActivityTile.h"
#include "kit/suite/bus/ZuvaSuiteCommandBus.h"
#include "kit/suite/bus/ZuvaSuiteTelemetryBus.h"
#include "kit/suite/status/ZuvaChoreLiveStatus.h"
#include "kit/suite/status/ZuvaFaderLiveStatus.h"
#include "kit/suite/status/ZuvaHushLiveStatus.h"
#include "kit/suite/status/ZuvaMnemoLiveStatus.h"
#include "kit/suite/status/ZuvaReapLiveStatus.h"
#include "kit/suite/status/ZuvaRefrainLiveStatus.h"
#include "kit/suite/status/ZuvaVitalsLiveStatus.h"

namespace {

using namespace zuva;

template <typename Record>
void decodeAndEncode(std::string_view text) {
    if (const auto record = ZuvaSuiteJSON::decode<Record>(text)) (void)ZuvaSuiteJSON::encode(*record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    decodeAndEncode<ZuvaSuiteCommandEnvelope>(text);
    decodeAndEncode<ZuvaLiveActivityTile>(text);
    decodeAndEncode<ZuvaMnemoLiveStatus>(text);
    decodeAndEncode<ZuvaVitalsLiveStatus>(text);
    decodeAndEncode<ZuvaReapLiveStatus>(text);
    decodeAndEncode<ZuvaFaderLiveStatus>(text);
    decodeAndEncode<ZuvaRefrainLiveStatus>(text);
    decodeAndEncode<ZuvaHushLiveStatus>(text);
    decodeAndEncode<ZuvaChoreLiveStatus>(text);

    // The first byte chooses the file the text is found in. Any age is fresh enough: the decoding is the point.
    const auto base = fuzz::scratchFolder() / "SuiteTelemetry";
    const ZuvaClock::WallTime now = ZuvaClock::now();
    constexpr double anyAge = 1e12;
    const ZuvaSuiteTelemetryBus telemetry(base);
    switch (data[0] % 9) {
        case 0: {
            const auto commands = ZuvaSuiteCommandBus::make(base);
            fuzz::writeFile(commands->mailboxPath(ZuvaSuiteApp::zuvaTable), text);
            (void)commands->consumePendingCommand(ZuvaSuiteApp::zuvaTable, now, anyAge);
            break;
        }
        case 1:
            fuzz::writeFile(base / "LiveTiles" / "zuvatable.json", text);
            (void)telemetry.readLiveTiles(now, anyAge);
            break;
        default: {
            // A status record, at the path the bus reads for its app.
            constexpr ZuvaSuiteApp publishers[] = {
                ZuvaSuiteApp::zuvaMnemo,   ZuvaSuiteApp::zuvaVitals, ZuvaSuiteApp::zuvaReap, ZuvaSuiteApp::zuvaFader,
                ZuvaSuiteApp::zuvaRefrain, ZuvaSuiteApp::zuvaHush,   ZuvaSuiteApp::zuvaChore};
            const ZuvaSuiteApp app = publishers[data[0] % 9 - 2];
            fuzz::writeFile(base / (appKey(app) + "-live.json"), text);
            switch (app) {
                case ZuvaSuiteApp::zuvaMnemo:
                    (void)telemetry.readMnemoStatus(now, anyAge);
                    (void)telemetry.readVirtualMemorySummary(now);
                    break;
                case ZuvaSuiteApp::zuvaVitals: (void)telemetry.readVitalsStatus(now, anyAge); break;
                case ZuvaSuiteApp::zuvaReap: (void)telemetry.readReapStatus(now, anyAge); break;
                case ZuvaSuiteApp::zuvaFader: (void)telemetry.readFaderStatus(now, anyAge); break;
                case ZuvaSuiteApp::zuvaRefrain: (void)telemetry.readRefrainStatus(now, anyAge); break;
                case ZuvaSuiteApp::zuvaHush: (void)telemetry.readHushStatus(now, anyAge); break;
                default: (void)telemetry.readChoreStatus(now, anyAge); break;
            }
            telemetry.clearStatus(app);
            break;
        }
    }
    return 0;
}
