#include "kit-ui/menu/ZuvaMenuShortcut.h"

#include <QList>

#include "kit-ui/qt/ZuvaQtString.h"

namespace zuva {
namespace {

// The Qt key of one character: letters by their upper-case key, control characters by name, anything else by
// its code point (Qt's keys for printable Latin-1 characters are their code points).
Qt::Key keyOf(char32_t character) {
    switch (character) {
        case U'\r':
        case U'\n': return Qt::Key_Return;
        case U'\t': return Qt::Key_Tab;
        case U'\x1b': return Qt::Key_Escape;
        case U'\b':
        case U'\x7f': return Qt::Key_Backspace;
        case U' ': return Qt::Key_Space;
        default: break;
    }
    if (character >= U'a' && character <= U'z') return static_cast<Qt::Key>(Qt::Key_A + (character - U'a'));
    return static_cast<Qt::Key>(QChar::toUpper(character));
}

}  // namespace

QKeySequence zuvaMenuShortcut(std::string_view keyEquivalent, ZuvaMenuModifiers modifiers) {
    if (keyEquivalent.empty()) return {};
    const QList<uint> characters = toQString(keyEquivalent).toUcs4();
    if (characters.size() != 1) return {};
    const char32_t character = characters.front();
    Qt::KeyboardModifiers qtModifiers = toQtModifiers(modifiers);
    if (QChar::isUpper(character)) qtModifiers |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(qtModifiers, keyOf(character)));
}

QList<QKeySequence> zuvaMenuShortcuts(const QKeySequence& shortcut) {
    if (shortcut.count() != 1 || shortcut[0].key() != Qt::Key_Return) return {shortcut};
    return {shortcut, QKeySequence(QKeyCombination(shortcut[0].keyboardModifiers(), Qt::Key_Enter))};
}

}  // namespace zuva
