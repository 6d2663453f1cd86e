#pragma once
// Renders one gallery state to <outFolder>/<name>.png, or checks that its texts fit.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GalleryFitCheck.h"
#include "GalleryState.h"

namespace zuva::gallery {

// Nothing on success, else why the state failed.
std::optional<std::string> renderState(const GalleryState& state, const GalleryContext& context, int scale,
                                       const std::filesystem::path& outFolder);
// Lays `state` out as renderState() does and puts what does not fit in `faults`; nothing on success, else why the
// state failed.
std::optional<std::string> fitCheckState(const GalleryState& state, const GalleryContext& context,
                                         std::vector<FitFault>& faults);

}  // namespace zuva::gallery
