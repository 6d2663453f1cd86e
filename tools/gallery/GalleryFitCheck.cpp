#include "GalleryFitCheck.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/ui/look/SheetElidedLabel.h"
#include "kit-ui/suite/ZuvaElidedLabel.h"
#include "kit-ui/toolkit/ZuvaCutTextToolTip.h"
#include "kit-ui/toolkit/ZuvaGlassMenuChip.h"
#include "kit-ui/toolkit/ZuvaMenuChipButton.h"

namespace zuva::gallery {
namespace {

// What a widget shows as text and whether it fits: the room it needs, the room it has, and whether it is cut.
struct TextBox {
    QString text;
    QSize needs;
    QSize has;
    bool cut = false;
    // A fault no tooltip mends: a placeholder is a hint read at a glance (Qt draws it cut with no tooltip of its
    // own, and one set by the kit shows only to a pointer resting on the field); a line broken inside a part.
    bool tooltipMendsNothing = false;
};

QString plainText(const QLabel& label) {
    if (label.textFormat() == Qt::PlainText ||
        (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text())))
        return label.text();
    return QTextDocumentFragment::fromHtml(label.text()).toPlainText();
}

// The width of the widest word of a wrapped label: a word wider than the label runs out of it.
int widestWord(const QLabel& label) {
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    if (label.textFormat() == Qt::PlainText ||
        (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text())))
        document.setPlainText(label.text());
    else
        document.setHtml(label.text());
    document.setTextWidth(0);
    return static_cast<int>(std::ceil(document.idealWidth()));
}

// A wrapped list of parts joined by " · " (a label with its value, say) breaks only between its parts or at a space
// its text has, in every language: never inside a word, which Chinese and Japanese may break between any two
// characters ("最" / "大") and Thai wherever its dictionary finds a word ("สูง" / "สุด", whatever joiners say). The
// line breaks of its laid-out text that fall elsewhere, as "…part|rest"; empty when there are none or it is no such
// list.
QString breakInsideAPart(const QLabel& label, int room) {
    static const QString separator = QStringLiteral(" \u00B7 ");
    const QString text = plainText(label);
    if (!label.wordWrap() || !text.contains(separator) || room <= 0) return {};
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList breaks;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        const int at = line.textStart();
        if (at == 0) continue;
        if (text.at(at - 1) != QLatin1Char(' ') && !text.mid(at).startsWith(QChar(0x00B7)))
            breaks.push_back(text.left(at).section(separator, -1) + QLatin1Char('|') +
                             text.mid(at).section(separator, 0, 0));
    }
    layout.endLayout();
    return breaks.join(QStringLiteral(", "));
}

// How far the lines of a wrapped plain-text label, drawn as the label draws them (through its style, in its layout
// direction), reach beyond its contents on either side. Its size is measured left to right, and a right-to-left
// painter breaks the lines otherwise: a line that fits as measured may run out of the label as drawn.
int paintedOverflow(const QLabel& label) {
    if (!label.wordWrap() || label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text())) || label.text().isEmpty())
        return 0;
    const QRect contents = label.contentsRect();
    const int margin = contents.width();
    QImage image(contents.width() + 2 * margin, std::max(1, contents.height()), QImage::Format_Grayscale8);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setLayoutDirection(label.layoutDirection());
        painter.setFont(label.font());
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        const Qt::LayoutDirection textDirection = label.text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        label.style()->drawItemText(
            &painter, QRect(margin, 0, contents.width(), contents.height()),
            Qt::TextWordWrap | int(QStyle::visualAlignment(textDirection, label.alignment())) |
                (textDirection == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight),
            palette, true, label.text(), QPalette::WindowText);
    }
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    }
    if (last < 0) return 0;
    // A glyph's ink may reach a pixel past its advance (side bearings, smoothing) wherever it stands.
    constexpr int inkBeyondAdvance = 1;
    const int overflow = std::max(margin - first, last + 1 - (margin + contents.width()));
    return overflow > inkBeyondAdvance ? overflow : 0;
}

TextBox labelBox(const QLabel& label) {
    TextBox box{plainText(label), {}, label.size()};
    if (label.wordWrap()) {
        const int room = label.contentsRect().width() - 2 * label.margin() - std::max(0, label.indent());
        const int word = widestWord(label);
        const int height = label.heightForWidth(label.width());
        const int overflow = std::max(word - room, paintedOverflow(label));
        box.needs = QSize(label.width() + std::max(0, overflow), std::max(height, label.height()));
        box.cut = overflow > 0 || height > label.height();
        const QString broken = breakInsideAPart(label, room);
        if (!broken.isEmpty()) {
            box.text += QStringLiteral(" (breaks inside a part: ") + broken + QLatin1Char(')');
            box.cut = true;
            box.tooltipMendsNothing = true;
        }
    } else {
        box.needs = label.sizeHint();
        box.cut = box.needs.width() > label.width() || box.needs.height() > label.height();
    }
    return box;
}

QString strippedMnemonic(QString text) {
    return text.replace(QLatin1String("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

bool cutMenuChip(const QRect& bounds, const ZuvaGlassMenuChip::Content& content) {
    return ZuvaGlassMenuChip::shownTitle(QRectF(bounds), content) != content.title;
}

QSize idealMenuChipSize(ZuvaGlassMenuChip::Content content) {
    content.maxWidth.reset();
    return ZuvaGlassMenuChip::sizeFor(content);
}

// The placeholder of an empty text editor: Qt draws it wrapped at its viewport less the document's margins, from the
// top, and cuts what does not fit.
std::optional<TextBox> editorPlaceholderBox(const QAbstractScrollArea& editor, const QTextDocument* document,
                                            const QString& placeholder) {
    if (placeholder.isEmpty() || !document || !document->isEmpty()) return std::nullopt;
    const int margin = static_cast<int>(std::ceil(document->documentMargin()));
    const QRect room = editor.viewport()->rect().adjusted(margin, margin, -margin, -margin);
    const QFontMetrics metrics(editor.viewport()->font());
    const QRect lines =
        metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::AlignTop | Qt::TextWordWrap, placeholder);
    const QSize needs(editor.width() + std::max(0, lines.width() - room.width()),
                      editor.height() + std::max(0, lines.height() - room.height()));
    return TextBox{placeholder, needs, editor.size(), lines.width() > room.width() || lines.height() > room.height(),
                   true};
}

// The text `widget` shows and how it fits; nothing for a widget without a text of its own.
std::optional<TextBox> textBox(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty()) return std::nullopt;
        return labelBox(*label);
    }
    if (const auto* chip = qobject_cast<const ZuvaMenuChipButton*>(&widget)) {
        return TextBox{chip->content().title, idealMenuChipSize(chip->content()), chip->size(),
                       cutMenuChip(chip->rect(), chip->content())};
    }
    if (const auto* chip = qobject_cast<const ZuvaGlassMenuChip*>(&widget)) {
        return TextBox{chip->content().title, idealMenuChipSize(chip->content()), chip->size(),
                       cutMenuChip(chip->rect(), chip->content())};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        // A button laid out of child widgets shows its text through them.
        if (button->text().isEmpty() || button->layout()) return std::nullopt;
        // A button whose text wraps needs its widest word and the height of its lines at its width.
        const QSize needs = button->hasHeightForWidth()
                                ? QSize(button->minimumSizeHint().width(), button->heightForWidth(button->width()))
                                : button->sizeHint();
        return TextBox{strippedMnemonic(button->text()), needs, button->size(),
                       needs.width() > button->width() || needs.height() > button->height()};
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) {
        // A placeholder shows while the field is empty, cut at the width Qt gives it.
        if (!field->text().isEmpty() || field->placeholderText().isEmpty()) return std::nullopt;
        const int room = zuvaPlaceholderWidth(*field);
        const int advance =
            static_cast<int>(std::ceil(field->fontMetrics().horizontalAdvance(field->placeholderText())));
        return TextBox{field->placeholderText(), QSize(field->width() - room + advance, field->height()), field->size(),
                       zuvaPlaceholderIsCut(*field), true};
    }
    if (const auto* edit = qobject_cast<const QTextEdit*>(&widget))
        return editorPlaceholderBox(*edit, edit->document(), edit->placeholderText());
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget))
        return editorPlaceholderBox(*edit, edit->document(), edit->placeholderText());
    if (const auto* label = qobject_cast<const SheetElidedLabel*>(&widget)) {
        if (label->text().isEmpty()) return std::nullopt;
        return TextBox{label->text(), label->sizeHint(), label->size(),
                       label->shownText() != label->text() || label->sizeHint().height() > label->height()};
    }
    if (const auto* label = qobject_cast<const ZuvaElidedLabel*>(&widget)) {
        if (label->text().isEmpty()) return std::nullopt;
        const QString shown = label->shownLines(label->width()).join(QString());
        auto squeezed = [](QString text) { return text.remove(QLatin1Char(' ')); };
        const int height =
            label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        return TextBox{label->text(), QSize(label->sizeHint().width(), height), label->size(),
                       squeezed(shown) != squeezed(label->text()) || height > label->height()};
    }
    return std::nullopt;
}

// An elided text is fine when its tooltip holds the whole of it.
bool tooltipHoldsText(const QWidget& widget, const QString& text) {
    return !widget.toolTip().isEmpty() && widget.toolTip().contains(text.trimmed());
}

bool scrolls(const QWidget& parent) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent.parentWidget());
    return area && area->viewport() == &parent;
}

// The part of `widget` its parents show, up to `root` or a scrolling viewport (which shows a part by design);
// nothing when it shows whole.
std::optional<QSize> clippedTo(const QWidget& widget, const QWidget& root) {
    QRect shown = widget.rect();
    const QWidget* child = &widget;
    for (const QWidget* parent = widget.parentWidget(); parent && !scrolls(*parent);
         child = parent, parent = parent->parentWidget()) {
        shown.translate(child->pos());
        if (!parent->rect().contains(shown)) return (shown & parent->rect()).size();
        if (parent == &root) break;
    }
    return std::nullopt;
}

// A widget scrolled wholly out of a viewport is not seen, whatever its size.
bool scrolledOutOfView(const QWidget& widget, const QWidget& root) {
    for (const QWidget* parent = widget.parentWidget(); parent && parent != &root; parent = parent->parentWidget())
        if (scrolls(*parent) &&
            !QRect(widget.mapTo(parent, QPoint()), widget.size().expandedTo({1, 1})).intersects(parent->rect()))
            return true;
    return false;
}

FitFault fault(const QWidget& widget, const QString& text, QSize needs, QSize has) {
    return {QString::fromLatin1(widget.metaObject()->className()), widget.objectName(), text, needs, has};
}

void checkHeader(const QHeaderView& header, std::vector<FitFault>& faults) {
    const QAbstractItemModel* model = header.model();
    if (!model) return;
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section)) continue;
        const int start = header.sectionViewportPosition(section);
        const int extent = header.orientation() == Qt::Horizontal ? header.width() : header.height();
        if (start + header.sectionSize(section) <= 0 || start >= extent) continue;
        const QString title = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
        if (title.isEmpty()) continue;
        const int needs = header.sectionSizeHint(section);
        if (needs <= header.sectionSize(section)) continue;
        if (model->headerData(section, header.orientation(), Qt::ToolTipRole).toString().contains(title)) continue;
        const bool across = header.orientation() == Qt::Horizontal;
        faults.push_back(fault(header, title, across ? QSize(needs, header.height()) : QSize(header.width(), needs),
                               across ? QSize(header.sectionSize(section), header.height())
                                      : QSize(header.width(), header.sectionSize(section))));
    }
}

// Whether the layout of `widget` needs more room than it has: its parts are squeezed below their least sizes or run
// out of it.
bool lacksRoom(const QWidget& widget) {
    if (!widget.layout()) return false;
    const QSize least = widget.layout()->totalMinimumSize();
    return least.width() > widget.width() || least.height() > widget.height();
}

void checkMenu(const QWidget& root, const QMenu& menu, const QPoint& position, std::vector<FitFault>& faults) {
    const QFontMetricsF metrics(menu.font());
    for (QAction* action : menu.actions()) {
        if (!action->isVisible() || action->isSeparator() || action->text().isEmpty()) continue;
        const QString text = strippedMnemonic(action->text().section(QLatin1Char('\t'), 0, 0));
        const QRect item = menu.actionGeometry(action);
        const QSize needs(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))), item.height());
        if (needs.width() > item.width())
            faults.push_back(fault(menu, text, needs, item.size()));
        else if (!root.rect().contains(item.translated(position)))
            faults.push_back(fault(menu, text, item.size(), (item.translated(position) & root.rect()).size()));
    }
}

}  // namespace

std::vector<FitFault> findFitFaults(const QWidget& root, const QMenu* openMenu, const QPoint& menuPosition) {
    std::vector<FitFault> faults;
    std::vector<const QWidget*> shortOfRoom;
    if (lacksRoom(root)) shortOfRoom.push_back(&root);
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root) || widget->window() != root.window() || scrolledOutOfView(*widget, root))
            continue;
        if (lacksRoom(*widget)) shortOfRoom.push_back(widget);
        if (const auto* header = qobject_cast<const QHeaderView*>(widget)) checkHeader(*header, faults);
        const auto box = textBox(*widget);
        if (box && box->cut && (box->tooltipMendsNothing || !tooltipHoldsText(*widget, box->text))) {
            faults.push_back(fault(*widget, box->text, box->needs, box->has));
        } else if (const auto shown = clippedTo(*widget, root)) {
            faults.push_back(fault(*widget, box ? box->text : widget->toolTip(), widget->size(), *shown));
        }
    }
    // Only the innermost of the widgets short of room: its parents are short because it is.
    for (const QWidget* widget : shortOfRoom) {
        const bool holdsAShortOne = std::any_of(shortOfRoom.begin(), shortOfRoom.end(), [widget](const QWidget* other) {
            return other != widget && widget->isAncestorOf(other);
        });
        if (!holdsAShortOne)
            faults.push_back(fault(*widget, widget->toolTip(), widget->layout()->totalMinimumSize(), widget->size()));
    }
    if (openMenu) checkMenu(root, *openMenu, menuPosition, faults);
    return faults;
}

QString describeFitFault(const QString& state, const FitFault& fault) {
    auto oneLine = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    return QStringLiteral("%1: %2 \"%3\" \"%4\" needs %5x%6, has %7x%8")
        .arg(state, fault.widgetClass, fault.objectName, oneLine(fault.text))
        .arg(fault.needs.width())
        .arg(fault.needs.height())
        .arg(fault.has.width())
        .arg(fault.has.height());
}

}  // namespace zuva::gallery
