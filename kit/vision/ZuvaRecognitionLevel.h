#pragma once

namespace zuva {

// Both levels use Tesseract's LSTM recogniser; the fast one leaves out the pass for inverted text.
enum class ZuvaRecognitionLevel { accurate, fast };

}  // namespace zuva
