#pragma once
// The rules every chat-completions request follows, shared by the chat client and the agent engine: what counts
// as an endpoint, which credential goes with it, the headers, and how the body is written.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/ai/ZuvaAIProvider.h"
#include "kit/platform/ZuvaURL.h"

namespace zuva {

class ZuvaCreditsAccountManager;

// The endpoint, unchanged, as a URL; throws invalidEndpoint unless it reads as an absolute URL with a scheme
// (other schemes than http and https then fail in transport).
ZuvaURL aiEndpointURL(std::string_view endpointURL);

// The credential a request to `endpoint` carries; none for a local Ollama server whatever the key. The key is
// trimmed of white space; a non-blank one is used as it is. Without one, the credits gateway falls back to the
// saved account token, but only for the gateway's own origin (scheme, host and port of the resolved gateway
// address), so the token never travels to a host the settings merely point at. Throws missingAPIKey.
std::optional<std::string> aiCredential(ZuvaAIProvider provider, const ZuvaURL& endpoint,
                                        const std::optional<std::string>& apiKey,
                                        const ZuvaCreditsAccountManager& accountManager);

// Whether the endpoint shares scheme, host and port with the address the account manager's token belongs to.
bool isGatewayOrigin(const ZuvaURL& endpoint, const ZuvaCreditsAccountManager& accountManager);

// Content-Type; Accept for a streamed request to an event-stream provider; Authorization with the credential
// (never for a local Ollama server); the app header for the credits gateway. In this order.
std::vector<std::pair<std::string, std::string>>
aiRequestHeaders(ZuvaAIProvider provider, const std::optional<std::string>& credential, bool acceptEventStream);

// The body as compact JSON. Invalid UTF-8 in texts becomes U+FFFD rather than failing the request, and integral
// numbers are written as integers.
std::string aiRequestBody(const nlohmann::json& body);

}  // namespace zuva
