#include "keycode.h"

#include <QKeyEvent>
#include <cstring>

namespace tk {

namespace {

// The letter and digit keys by their place on the keyboard, as X11 numbers
// them (evdev codes plus 8): the top row of digits, then the three rows of
// letters.
int placeCode(quint32 scanCode)
{
    static constexpr char rows[][14] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static constexpr quint32 firsts[] = {10, 24, 38, 52};
    for (int row = 0; row < 4; ++row) {
        const quint32 index = scanCode - firsts[row];
        if (scanCode >= firsts[row] && index < std::strlen(rows[row]))
            return rows[row][index];
    }
    return 0;
}

// The punctuation keys of a US keyboard with the characters each types,
// plain and shifted, and the classic code of each key.
struct SymbolKey {
    char plain;
    char shifted;
    int code;
};
constexpr SymbolKey symbolKeys[] = {
    {';', ':', 186},  {'=', '+', 187}, {',', '<', 188},  {'-', '_', 189},
    {'.', '>', 190},  {'/', '?', 191}, {'`', '~', 192},  {'[', '{', 219},
    {'\\', '|', 220}, {']', '}', 221}, {'\'', '"', 222},
};

int symbolCode(int key)
{
    for (const SymbolKey& k : symbolKeys) {
        if (key == k.plain || key == k.shifted)
            return k.code;
    }
    return 0;
}

// The operators of the numeric keypad have codes of their own.
int keypadCode(int key)
{
    switch (key) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 110;
    case Qt::Key_Slash:
        return 111;
    default:
        return 0;
    }
}

int namedKeyCode(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

// AltGr is the X11 modifier Mod5, which Qt does not report as a modifier.
constexpr quint32 altGrMask = 0x80;

} // namespace

int keyCode(const QKeyEvent* event)
{
    const int key = event->key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    const int place = placeCode(event->nativeScanCode());
    // Every layout types the digits on the top row, some of them shifted
    // (AZERTY's "&" is its 1 key): the key keeps its digit.
    if (place >= '0' && place <= '9')
        return place;
    // AltGr types a symbol on a letter key; the key keeps its letter.
    if (place && (event->nativeModifiers() & altGrMask))
        return place;
    if (const int code = namedKeyCode(key))
        return code;
    if (event->modifiers() & Qt::KeypadModifier)
        return keypadCode(key);
    if (const int code = symbolCode(key))
        return code;
    // Qt names a key that types a character after that character. A letter
    // of a layout without Latin letters (Cyrillic, Greek), or a key that
    // types nothing at all, counts by its place, as the classic toolkit
    // gives it; any other character has no code.
    if (key > 0 && key < Qt::Key_Escape) {
        const auto c = static_cast<char32_t>(key);
        return QChar::isLetter(c) && QChar::script(c) != QChar::Script_Latin ? place : 0;
    }
    return event->text().isEmpty() ? place : 0;
}

} // namespace tk
