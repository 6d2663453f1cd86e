#pragma once
// The column-type tag ("INT", "NUM", "BOOL", "DATE", "TEXT") in the type's colour on a capsule of the same
// colour at 16 %, without border.
#include <QColor>

#include "app/ui/look/SheetCapsuleTag.h"
#include "core/model/SheetColumnType.h"

namespace zuva {

class SheetColumnTypeBadge : public SheetCapsuleTag {
    Q_OBJECT

public:
    explicit SheetColumnTypeBadge(SheetColumnType type, QWidget* parent = nullptr);

    SheetColumnType type() const { return type_; }
    void setType(SheetColumnType type);

    // Integer #3EE6A8, decimal the studio accent, boolean #C694FF, date #FFB84D, text the glass look's
    // secondary text colour.
    static QColor color(SheetColumnType type);

private:
    static Look badgeLook(SheetColumnType type);
    SheetColumnType type_;
};

}  // namespace zuva
