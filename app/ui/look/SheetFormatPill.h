#pragma once
// The file-format tag ("CSV", "XLSX", "SQLITE" …): accent text on an accent capsule.
#include "app/ui/look/SheetCapsuleTag.h"
#include "core/model/SheetFormatKind.h"

namespace zuva {

class SheetFormatPill : public SheetCapsuleTag {
    Q_OBJECT

public:
    explicit SheetFormatPill(SheetFormatKind format, QWidget* parent = nullptr);

    SheetFormatKind format() const { return format_; }
    void setFormat(SheetFormatKind format);

private:
    static Look pillLook();
    SheetFormatKind format_;
};

}  // namespace zuva
