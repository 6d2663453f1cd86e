/*
 * Builds the message of a keyring failure by formatting the status into the localized text. That
 * text is chosen at run time, hence fmt::runtime, and each translation has to keep its {} for the
 * number to appear.
 */
#include "kit/keychain/ZuvaKeychainError.h"

#include "kit/text/ZuvaText.h"

#include <fmt/format.h>

namespace zuva {

ZuvaKeychainError::ZuvaKeychainError(int status)
    : ZuvaCodedError<int>(
          status, fmt::format(fmt::runtime(zuvaText("The operation couldn’t be completed. (system keyring error {}.)",
                                                    "İşlem tamamlanamadı. (sistem anahtarlığı hatası {}.)")),
                              status)) {}

}  // namespace zuva
