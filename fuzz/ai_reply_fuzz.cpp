// Feeds arbitrary bytes to the chat client as a model's reply, whole or streamed (server-sent events with
// OpenAI-style chunks, Ollama's JSON lines, cut into pieces anywhere), with any status, so failed replies go
// through the error-body reading: every outcome is text or one of the client's errors.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "kit/account/ZuvaCreditsAccountManager.h"
#include "kit/ai/ZuvaAIClient.h"
#include "kit/ai/ZuvaAIClientError.h"
#include "kit/net/ZuvaHTTPError.h"

namespace {

constexpr int statuses[] = {200, 200, 200, 400, 401, 402, 403, 404, 429, 500, 502, 503};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zuva;
    static ZuvaCreditsAccountManager manager(fuzz::scratchFolder() / "account");
    FuzzedDataProvider input(data, size);
    const auto provider =
        input.PickValueInArray({ZuvaAIProvider::ollamaLocal, ZuvaAIProvider::openAI, ZuvaAIProvider::velquorixCredits});
    const bool streamed = input.ConsumeBool();
    fuzz::ScriptedHTTPClient session;
    session.status = input.PickValueInArray(statuses);
    if (input.ConsumeBool())
        session.headers.emplace_back("X-Velquor-Available-Usd", input.ConsumeRandomLengthString(24));
    for (int cut = input.ConsumeIntegralInRange(0, 4); cut > 0; --cut)
        session.cuts.push_back(input.ConsumeIntegralInRange<std::size_t>(0, 4096));
    session.body = input.ConsumeRemainingBytesAsString();

    ZuvaAIClient client(session, manager, [](std::optional<double>, std::optional<double>) {});
    const ZuvaAIConfig config = ZuvaAIConfig::make(provider, "http://127.0.0.1:9/v1/chat/completions", "m");
    try {
        if (streamed) {
            ZuvaAIStream stream = client.completeStreaming("system", "user", config, "key");
            while (const auto piece = stream.next())
                if (piece->empty()) std::abort();  // pieces are never empty
        } else {
            (void)client.complete("system", "user", config, "key");
        }
    } catch (const ZuvaAIClientError&) {
    } catch (const ZuvaHTTPError&) {}
    const ZuvaAIClientError error = ZuvaAIClient::parseHTTPError(session.status, session.body);
    (void)error.localizedDescription(ZuvaLanguage::tr);
    return 0;
}
