// SPDX-License-Identifier: GPL-3.0-or-later
// The stored key format and its names: rules only, no display needed.
#include "base/hotkey.h"

#include <array>
#include <optional>

namespace mivora {

namespace {

// The keysym is the X protocol's number for the key (the keysym table of the X11 protocol, the
// numbers the desktop's key bindings name keys by); it is written out so that the table needs no
// window-system header.
struct KeyInfo {
    // The low byte of a stored key code; Find matches on it, so each value may appear once.
    std::uint8_t vk;
    std::uint32_t keysym;
    const char* name;
};

// Windows virtual-key codes and the US keyboard's keys they name. Letters and digits share their
// ASCII codes and are handled apart.
constexpr KeyInfo kKeys[] = {
    {0x08, 0xff08, "Backspace"}, {0x09, 0xff09, "Tab"},       {0x0D, 0xff0d, "Enter"},
    {0x13, 0xff13, "Pause"},     {0x1B, 0xff1b, "Esc"},       {0x20, 0x0020, "Space"},
    {0x21, 0xff55, "Page Up"},   {0x22, 0xff56, "Page Down"}, {0x23, 0xff57, "End"},
    {0x24, 0xff50, "Home"},      {0x25, 0xff51, "Left"},      {0x26, 0xff52, "Up"},
    {0x27, 0xff53, "Right"},     {0x28, 0xff54, "Down"},      {0x2C, 0xff61, "Print Screen"},
    {0x2D, 0xff63, "Insert"},    {0x2E, 0xffff, "Delete"},    {0x60, 0xffb0, "Num 0"},
    {0x61, 0xffb1, "Num 1"},     {0x62, 0xffb2, "Num 2"},     {0x63, 0xffb3, "Num 3"},
    {0x64, 0xffb4, "Num 4"},     {0x65, 0xffb5, "Num 5"},     {0x66, 0xffb6, "Num 6"},
    {0x67, 0xffb7, "Num 7"},     {0x68, 0xffb8, "Num 8"},     {0x69, 0xffb9, "Num 9"},
    {0x6A, 0xffaa, "Num *"},     {0x6B, 0xffab, "Num +"},     {0x6C, 0xffac, "Num Separator"},
    {0x6D, 0xffad, "Num -"},     {0x6E, 0xffae, "Num ."},     {0x6F, 0xffaf, "Num /"},
    {0xBA, 0x003b, ";"},         {0xBB, 0x003d, "="},         {0xBC, 0x002c, ","},
    {0xBD, 0x002d, "-"},         {0xBE, 0x002e, "."},         {0xBF, 0x002f, "/"},
    {0xC0, 0x0060, "`"},         {0xDB, 0x005b, "["},         {0xDC, 0x005c, "\\"},
    {0xDD, 0x005d, "]"},         {0xDE, 0x0027, "'"},         {0xE2, 0x003c, "<"},
};

// The function keys have consecutive codes, so their names and keysyms are worked out by offset
// instead of being listed in kKeys.
constexpr std::uint8_t kVkF1 = 0x70, kVkF24 = 0x87;
constexpr std::uint8_t kVkNumpad0 = 0x60;

// Capitals only: the ASCII code of a small 'a', 0x61, is Num 1 in this format.
bool IsLetter(std::uint8_t vk) {
    return vk >= 'A' && vk <= 'Z';
}
bool IsDigit(std::uint8_t vk) {
    return vk >= '0' && vk <= '9';
}
bool IsFKey(std::uint8_t vk) {
    return vk >= kVkF1 && vk <= kVkF24;
}

// A linear search of the short table. Letters, digits and function keys are not in it, so callers
// test for those first; nullptr means the code has no entry. The pointer leads into a constant
// table and stays valid.
const KeyInfo* Find(std::uint8_t vk) {
    for (const KeyInfo& k : kKeys)
        if (k.vk == vk)
            return &k;
    return nullptr;
}

// Gives a name for every code, so that a stored key can be shown even if it is unknown here: 0x7B
// becomes F12 (0x7B - 0x70 + 1), and 0x05 falls through to "Key 0x05".
QString KeyName(std::uint8_t vk) {
    if (IsLetter(vk) || IsDigit(vk))
        return QString(QChar(vk));
    if (IsFKey(vk))
        return QStringLiteral("F%1").arg(vk - kVkF1 + 1);
    if (const KeyInfo* k = Find(vk))
        return QString::fromLatin1(k->name);
    return QStringLiteral("Key 0x") + QString::number(vk, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// Packs the stored format, modifiers in the high byte: Ctrl with F1 is 1 << 8 | 0x70, that is
// 0x0170. The shift is done in int, so no modifier bit is lost before the cast.
HotKeyCode Code(std::uint8_t modifiers, std::uint8_t vk) {
    return HotKeyCode(modifiers << 8 | vk);
}

// The order of appending is the chooser's order and sets the indexes PossibleHotKeyIndex returns.
// The wide sets give 4 * (26 + 10 + 12) = 192 keys and the narrow ones 4 * 12 = 48, 240 in all
// without duplicates, because no modifier set is in both arrays.
QList<HotKeyCode> BuildPossibleHotKeys() {
    // Letters and digits only with two or three modifiers, so that no program loses Ctrl+C or
    // Alt+F to the clock; function keys also alone and with one modifier.
    constexpr std::uint8_t kWide[] = {kHotKeyCtrl | kHotKeyAlt, kHotKeyCtrl | kHotKeyShift,
                                      kHotKeyAlt | kHotKeyShift, kHotKeyCtrl | kHotKeyAlt | kHotKeyShift};
    constexpr std::uint8_t kNarrow[] = {0, kHotKeyCtrl, kHotKeyAlt, kHotKeyShift};
    QList<HotKeyCode> keys;
    for (std::uint8_t m : kWide) {
        for (std::uint8_t vk = 'A'; vk <= 'Z'; ++vk)
            keys.append(Code(m, vk));
        for (std::uint8_t vk = '0'; vk <= '9'; ++vk)
            keys.append(Code(m, vk));
        // Stops at F12; F13 to F24 are not offered, though they can still be named and turned into
        // keysyms.
        for (std::uint8_t vk = kVkF1; vk < kVkF1 + 12; ++vk)
            keys.append(Code(m, vk));
    }
    for (std::uint8_t m : kNarrow)
        for (std::uint8_t vk = kVkF1; vk < kVkF1 + 12; ++vk)
            keys.append(Code(m, vk));
    return keys;
}

// Translates a Qt key to the virtual-key code of the physical key on a US layout. The keypad has
// to be looked at first, because Qt gives its digits and signs the same key values as the main
// block and only the keypad flag tells them apart.
std::optional<std::uint8_t> VirtualKeyOfQtKey(int key, bool keypad) {
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return std::uint8_t(kVkNumpad0 + (key - Qt::Key_0));
        switch (key) {
        case Qt::Key_Asterisk:
            return 0x6A;
        case Qt::Key_Plus:
            return 0x6B;
        case Qt::Key_Minus:
            return 0x6D;
        // Some layouts put a comma on the keypad's decimal key; it is the same key, so both give
        // one code.
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return 0x6E;
        case Qt::Key_Slash:
            return 0x6F;
        case Qt::Key_Enter:
            return 0x0D;
        default:
            break; // navigation keys of the keypad with NumLock off: the plain keys below
        }
    }
    // Qt's values for letters and digits equal their ASCII codes, which are the virtual-key codes
    // too, so a cast is enough.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::uint8_t(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::uint8_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return std::uint8_t(kVkF1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the Shift itself is added by HotKeyFromKeyEvent.
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Print:
        return 0x2C;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    // With Shift held Qt reports the shifted character; the virtual key is the key itself (US layout).
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    // Only the Shift+8 asterisk gets this far; the keypad's own has already returned 0x6A. The
    // plus sign below is split from its keypad twin in the same way.
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 0xBB;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 0xDE;
    // Shift+comma on a US keyboard; a key of its own (VK_OEM_102) on European ones.
    case Qt::Key_Less:
        return 0xE2;
    default:
        // Keys outside the format, a modifier pressed alone among them.
        return std::nullopt;
    }
}

} // namespace

// Built on the first call and kept; the returned QList shares its data until a caller changes its
// copy.
QList<HotKeyCode> PossibleHotKeys() {
    static const QList<HotKeyCode> keys = BuildPossibleHotKeys();
    return keys;
}

// Zero means no key and is answered without a search; indexOf gives -1 for a code that is not in
// the list.
int PossibleHotKeyIndex(HotKeyCode key) {
    return key ? int(PossibleHotKeys().indexOf(key)) : -1;
}

// The modifiers come out in a fixed order, and high-byte bits other than these three are ignored.
// A code with modifiers but a zero low byte still gets a name: 0x0100 is "Ctrl+Key 0x00".
QString HotKeyName(HotKeyCode key) {
    if (!key)
        return {};
    const std::uint8_t modifiers = key >> 8;
    QString name;
    if (modifiers & kHotKeyCtrl)
        name += QLatin1String("Ctrl+");
    if (modifiers & kHotKeyAlt)
        name += QLatin1String("Alt+");
    if (modifiers & kHotKeyShift)
        name += QLatin1String("Shift+");
    return name + KeyName(std::uint8_t(key & 0xFF));
}

// Shift is kept as a modifier even where it changed the character Qt reported: Shift+1 arrives as
// an exclamation mark, maps back to '1' (0x31) and gives 0x0431. The result need not be among the
// offered keys; a plain A gives 0x0041, for which PossibleHotKeyIndex returns -1.
HotKeyCode HotKeyFromKeyEvent(int qtKey, Qt::KeyboardModifiers modifiers) {
    const auto vk = VirtualKeyOfQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (!vk)
        return 0;
    std::uint8_t m = 0;
    if (modifiers.testFlag(Qt::ControlModifier))
        m |= kHotKeyCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        m |= kHotKeyAlt;
    if (modifiers.testFlag(Qt::ShiftModifier))
        m |= kHotKeyShift;
    return Code(m, *vk);
}

// Letters map to the small-letter keysyms, the ones a key has without Shift, as modifiers are held
// apart from the key: 'T' (0x54) gives 0x61 + 19 = 0x74.
std::uint32_t KeysymOfVirtualKey(std::uint8_t virtualKey) {
    if (IsLetter(virtualKey))
        return 0x0061 + (virtualKey - 'A'); // XK_a
    if (IsDigit(virtualKey))
        return 0x0030 + (virtualKey - '0'); // XK_0
    // X numbers the function keys in one run as well: F5 is 0x74, so 0xffbe + 4 = 0xffc2.
    if (IsFKey(virtualKey))
        return 0xffbe + (virtualKey - kVkF1); // XK_F1
    if (const KeyInfo* k = Find(virtualKey))
        return k->keysym;
    return 0;
}

} // namespace mivora
