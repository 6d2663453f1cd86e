#pragma once
// Renders one gallery state to <outFolder>/<name>.png, or checks that its texts fit.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GalleryFitCheck.h"
#include "GalleryState.h"

class QWidget;

namespace zuva::gallery {

// Builds `state`, shows it laid out at its size (the picture's window) and hands the window and the scene to `use`,
// as renderState() and fitCheckState() do; nothing on success, else why the state failed or what `use` gave.
using LaidOutSceneUse = std::function<std::optional<std::string>(QWidget& window, const GalleryScene& scene)>;
std::optional<std::string> withLaidOutScene(const GalleryState& state, const GalleryContext& context,
                                            const LaidOutSceneUse& use);

// Nothing on success, else why the state failed.
std::optional<std::string> renderState(const GalleryState& state, const GalleryContext& context, int scale,
                                       const std::filesystem::path& outFolder);
// Lays `state` out as renderState() does and puts what does not fit in `faults`; nothing on success, else why the
// state failed.
std::optional<std::string> fitCheckState(const GalleryState& state, const GalleryContext& context,
                                         std::vector<FitFault>& faults);

}  // namespace zuva::gallery
