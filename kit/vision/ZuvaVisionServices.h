#pragma once
// Image analysis for the kit's apps, on the device: text recognition (Tesseract), an image feature print for
// similarity, and the translation that aligns one image with another. Stateless; safe on several threads.
#include "kit/vision/ZuvaFeaturePrintObservation.h"
#include "kit/vision/ZuvaImage.h"
#include "kit/vision/ZuvaImageOffset.h"
#include "kit/vision/ZuvaOCRResult.h"
#include "kit/vision/ZuvaRecognitionLevel.h"

#include <string>
#include <vector>

namespace zuva {

struct ZuvaVisionServices {
    ZuvaVisionServices() = delete;

    // `languages`: identifiers such as "en-US" or "tr-TR" in order of preference; empty leaves the choice to
    // the engine. Lines come in the engine's reading order with normalised lower-left boxes. Throws
    // ZuvaVisionError when every attempt of the retry order failed.
    static ZuvaOCRResult recognizeText(const ZuvaImage& in, const std::vector<std::string>& languages, bool accurate);
    // Throws ZuvaVisionError (code 1) when the image has no print (an empty image).
    static ZuvaFeaturePrintObservation featurePrint(const ZuvaImage& for_);
    // The translation that moves `to` onto `from`; the zero offset when no alignment is found.
    static ZuvaImageOffset translationalOffset(const ZuvaImage& from, const ZuvaImage& to);

    // One recognition attempt at the given level (the engine runs on the processor either way).
    static ZuvaOCRResult recognizeOnce(const ZuvaImage& image, const std::vector<std::string>& languages,
                                       ZuvaRecognitionLevel level, bool processorOnly);
    // The engine's language string ("tur+eng") for preference-ordered identifiers, installed languages only.
    static std::string engineLanguages(const std::vector<std::string>& languages);
};

}  // namespace zuva
