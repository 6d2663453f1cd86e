#pragma once
// Renders one gallery state to <outFolder>/<name>.png.
#include <filesystem>
#include <optional>
#include <string>

#include "GalleryState.h"

namespace zuva::gallery {

// Nothing on success, else why the state failed.
std::optional<std::string> renderState(const GalleryState& state, const GalleryContext& context, int scale,
                                       const std::filesystem::path& outFolder);

}  // namespace zuva::gallery
