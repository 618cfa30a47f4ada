// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/errors.h"
#include "base/hotkey.h"

#include <QSet>
#include <QTest>

using namespace mivora;

// Checks the hot key code and its conversions: to a name, to an X keysym, from a Qt key event, and
// to a place in the list of keys on offer. The low byte of a code is the virtual key; above it,
// 0x100 is Ctrl, 0x200 Alt and 0x400 Shift. Most tests are tables with one conversion per row, and
// the last one runs the service that would grab the key.
class TestHotKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        // 852 is 0x0354: 3 is Ctrl (1) plus Alt (2), and 0x54 is the T key.
        QTest::newRow("the default Ctrl+Alt+T") << 852 << "Ctrl+Alt+T";
        QTest::newRow("none") << 0 << "";
        QTest::newRow("all three modifiers in order") << 0x0741 << "Ctrl+Alt+Shift+A";
        QTest::newRow("Shift alone") << 0x0470 << "Shift+F1";
        QTest::newRow("function key without modifier") << 0x0087 << "F24";
        QTest::newRow("digit") << 0x0330 << "Ctrl+Alt+0";
        QTest::newRow("page down") << 0x0122 << "Ctrl+Page Down";
        QTest::newRow("numpad digit") << 0x0367 << "Ctrl+Alt+Num 7";
        QTest::newRow("punctuation VK_OEM_1") << 0x03BA << "Ctrl+Alt+;";
        // A key without a name still gets a readable text, made from its code in hex.
        QTest::newRow("unknown virtual key") << 0x0397 << "Ctrl+Alt+Key 0x97";
    }
    void names() {
        QFETCH(int, key);
        QFETCH(QString, name);
        QCOMPARE(HotKeyName(HotKeyCode(key)), name);
    }

    void offeredKeys() {
        const QList<HotKeyCode> keys = PossibleHotKeys();
        QVERIFY(keys.contains(852));
        QCOMPARE(PossibleHotKeyIndex(852), keys.indexOf(852));
        // A name has to identify one key, so no two offered keys may share one.
        QSet<QString> names;
        for (HotKeyCode key : keys) {
            const QString name = HotKeyName(key);
            QVERIFY2(name.size() <= 30, qPrintable(name));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            // The mask drops the modifiers. A keysym of 0 means that the key has none, and such a
            // key must not be offered.
            QVERIFY2(KeysymOfVirtualKey(key & 0xFF) != 0, qPrintable(name));
            QCOMPARE(PossibleHotKeyIndex(key), keys.indexOf(key));
        }
    }

    void notOffered_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("none") << 0;
        QTest::newRow("Ctrl+C would take copy from every program") << 0x0143;
        QTest::newRow("a plain letter") << 0x0054;
        // 0x0854 has the bit 0x800, which is none of the three modifiers. The code has to be
        // refused as a whole, not matched with that bit dropped.
        QTest::newRow("modifier bits outside the format") << 0x0854;
    }
    void notOffered() {
        QFETCH(int, key);
        QCOMPARE(PossibleHotKeyIndex(HotKeyCode(key)), -1);
    }

    void keysyms_data() {
        QTest::addColumn<int>("vk");
        QTest::addColumn<uint>("keysym");
        // Values from the X protocol's keysym table.
        QTest::newRow("letter T gives the lower-case keysym") << 0x54 << 0x74u;
        QTest::newRow("digit 5") << 0x35 << 0x35u;
        QTest::newRow("F1") << 0x70 << 0xFFBEu;
        // The function keys run in step in both tables: F24 is 0x17 after F1, and 0xFFBE + 0x17 is
        // 0xFFD5.
        QTest::newRow("F24") << 0x87 << 0xFFD5u;
        QTest::newRow("Page Up is Prior") << 0x21 << 0xFF55u;
        QTest::newRow("Delete") << 0x2E << 0xFFFFu;
        QTest::newRow("Num 0") << 0x60 << 0xFFB0u;
        QTest::newRow("Num /") << 0x6F << 0xFFAFu;
        // The keysym is that of the key without Shift, hence "=" and not "+".
        QTest::newRow("VK_OEM_PLUS is the equals key") << 0xBB << 0x3Du;
        QTest::newRow("VK_OEM_3 is the grave key") << 0xC0 << 0x60u;
        QTest::newRow("Space") << 0x20 << 0x20u;
        QTest::newRow("VK_SHIFT has no key of its own") << 0x10 << 0u;
        QTest::newRow("unassigned code") << 0x97 << 0u;
    }
    void keysyms() {
        QFETCH(int, vk);
        QFETCH(uint, keysym);
        QCOMPARE(KeysymOfVirtualKey(std::uint8_t(vk)), keysym);
    }

    void keyEvents_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("code");
        const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        QTest::newRow("Ctrl+Alt+T") << int(Qt::Key_T) << ctrlAlt << 852;
        // Qt hands over "!" for Shift+1, but the code needs the key itself: 0x31 for the digit,
        // with 1 + 2 + 4 = 7 for the modifiers.
        QTest::newRow("Shift+digit reports the symbol")
            << int(Qt::Key_Exclam) << (ctrlAlt | Qt::ShiftModifier) << 0x0731;
        QTest::newRow("F12 alone") << int(Qt::Key_F12) << Qt::KeyboardModifiers() << 0x007B;
        // The keypad flag adds no modifier bit; it selects the virtual key, 0x65 in place of 0x35
        // for the 5 in the main row.
        QTest::newRow("keypad digit") << int(Qt::Key_5) << (ctrlAlt | Qt::KeypadModifier) << 0x0365;
        QTest::newRow("keypad plus is not the equals key")
            << int(Qt::Key_Plus) << (Qt::AltModifier | Qt::KeypadModifier) << 0x026B;
        // Qt has a key of its own for Shift+Tab. It has to come back as Tab, 0x09, with the Shift
        // bit kept.
        QTest::newRow("Shift+Tab is Tab")
            << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0x0409;
        QTest::newRow("shifted bracket")
            << int(Qt::Key_BraceLeft) << (Qt::ControlModifier | Qt::ShiftModifier) << 0x05DB;
        // Meta is dropped and the rest of the combination stays, so the result is the same 852 as
        // without it.
        QTest::newRow("Meta is not in the format") << int(Qt::Key_T) << (ctrlAlt | Qt::MetaModifier) << 852;
        // The result is 0, not 0x0100: modifiers without a key make no hot key.
        QTest::newRow("a modifier alone has no code")
            << int(Qt::Key_Control) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
        QTest::newRow("unknown key") << int(Qt::Key_VolumeUp) << ctrlAlt << 0;
    }
    void keyEvents() {
        QFETCH(int, qtKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, code);
        QCOMPARE(int(HotKeyFromKeyEvent(qtKey, modifiers)), code);
    }

    // Without a display there is nothing to grab from; the clock goes on without the key.
    void hookWithoutDisplay() {
        HotKeyService service;
        try {
            service.InstallHook();
            QFAIL("no error");
        } catch (const RunError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Error allocating macro context"));
        }
        // The failed call must not leave the service marked as installed. InstallMacro() is then
        // called without a hook and has to report an error of its own.
        QVERIFY(!service.HookInstalled());
        try {
            service.InstallMacro(852);
            QFAIL("no error");
        } catch (const RunError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Error allocating macro"));
        }
    }
};

QTEST_GUILESS_MAIN(TestHotKeys)
#include "tst_hotkeys.moc"
