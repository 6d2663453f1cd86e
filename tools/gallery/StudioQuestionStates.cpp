// Gallery state of the question asked before unsaved edits are lost (closing or replacing an edited sheet).
#include "GalleryState.h"
#include "app/ui/shell/SheetUnsavedEditsView.h"

namespace zuva::gallery {
namespace {

const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"studio.unsaved-edits-question",
         {SheetUnsavedEditsView::width, 190},
         GalleryBackground::ground(),
         [](const GalleryContext& context) {
             return GalleryScene{new SheetUnsavedEditsView("Satışlar 2024.csv", context.language)};
         }},
    };
});

}  // namespace
}  // namespace zuva::gallery
