#pragma once
// The fit check: everything of a laid-out scene that is cut or runs out of its box. A label or button narrower or lower
// than its text, a wrapped label shorter than its lines, an elided text without a tooltip holding the whole text, a
// placeholder cut (of a text field or editor, tooltip or not), a list of parts joined by " · " that wraps inside a
// part (anywhere but at a space of its text), a header section narrower than its title, an open menu's item narrower
// than its text or outside the picture; any widget, with a text or not, reaching outside the root (the picture) or a
// parent that does not scroll; and a widget whose layout needs more room than it has (its parts squeezed over each
// other or out of it), the innermost one only.
#include <QSize>
#include <QString>
#include <vector>

class QMenu;
class QPoint;
class QWidget;

namespace zuva::gallery {

struct FitFault {
    QString widgetClass;
    QString objectName;
    QString text;
    QSize needs;
    QSize has;
};

// The faults of `root` and what it holds (it is shown and laid out), and of `openMenu` (may be null) drawn with its
// top-left corner at `menuPosition` in `root`.
std::vector<FitFault> findFitFaults(const QWidget& root, const QMenu* openMenu, const QPoint& menuPosition);

// `<state>: <class> "<objectName>" "<text>" needs <w>x<h>, has <w>x<h>`
QString describeFitFault(const QString& state, const FitFault& fault);

}  // namespace zuva::gallery
