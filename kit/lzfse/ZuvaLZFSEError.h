#pragma once
// Why an LZFSE stream was rejected. The message is a plain English diagnostic: the decoder sits underneath
// the text lookup (it unpacks the language packs that lookup reads), so it must not call back into it.
#include <string>

#include "kit/platform/ZuvaError.h"

namespace zuva {

enum class ZuvaLZFSEErrorCode {
    truncated,
    badMagic,
    badHeader,
    badTable,
    bitStreamUnderflow,
    corruptPayload,
    badDistance,
    literalOverrun,
    sizeMismatch,
    outputTooLarge,
    undefinedOpcode,
    trailingData,
};

class ZuvaLZFSEError : public ZuvaCodedError<ZuvaLZFSEErrorCode> {
public:
    ZuvaLZFSEError(ZuvaLZFSEErrorCode code, std::string message)
        : ZuvaCodedError<ZuvaLZFSEErrorCode>(code, std::move(message)) {}
};

}  // namespace zuva
