/*
 * Builds the message of a vision error while it is constructed, so the language active at that
 * moment decides the text.
 */
#include "kit/vision/ZuvaVisionError.h"

#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

std::string describe(ZuvaVisionErrorCode code, const std::string& detail) {
    switch (code) {
        case ZuvaVisionErrorCode::featurePrintUnavailable:
            return zuvaText("Could not compute image feature print.", "Görüntü öznitelik izi hesaplanamadı.");
        case ZuvaVisionErrorCode::engineUnavailable:
            return zuvaText("The text recognition engine could not be started.", "Metin tanıma motoru başlatılamadı.") +
                   (detail.empty() ? "" : " (" + detail + ")");
        // Goes to the closing text, which also covers a value outside the enum. Only
        // engineUnavailable shows `detail`; here it is dropped.
        case ZuvaVisionErrorCode::recognitionFailed: break;
    }
    return zuvaText("Text recognition failed.", "Metin tanıma başarısız oldu.");
}

}  // namespace

ZuvaVisionError::ZuvaVisionError(ZuvaVisionErrorCode code, std::string detail)
    : ZuvaCodedError<ZuvaVisionErrorCode>(code, describe(code, detail)) {}

}  // namespace zuva
