// SPDX-License-Identifier: GPL-3.0-or-later
// The words a screen reader says for a control, from its caption and its hint.
#include "controls/accessiblenames.h"

#include <QTest>

using namespace mivora;

// Runs SpokenControlName over a table of captions and hints and compares the name it returns. The
// rows show the order of choice: a caption with a letter or digit wins over the hint, and a bare
// sign counts only when there is no hint.
class TestSpokenNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("name");
        QTest::newRow("caption with a mnemonic") << "&Done"
                                                 << "Close CD Player"
                                                 << "Done";
        QTest::newRow("doubled ampersand is one") << "Rock && Roll"
                                                  << ""
                                                  << "Rock & Roll";
        // Outer blanks, the mnemonic's ampersand and the final colon all go; the blank between the
        // words stays.
        QTest::newRow("label's colon and blanks") << " Wave &File: "
                                                  << ""
                                                  << "Wave File";
        QTest::newRow("picture button takes its hint") << ""
                                                       << "Start Timer"
                                                       << "Start Timer";
        // "$" holds neither letter nor digit, so the hint is spoken in its place.
        QTest::newRow("a sign gives way to the hint") << "$"
                                                      << "Use Dollar Amount"
                                                      << "Use Dollar Amount";
        QTest::newRow("a sign without a hint stays") << "?"
                                                     << ""
                                                     << "?";
        // One digit is enough to keep the caption, although a hint is there.
        QTest::newRow("a digit is a word") << "1"
                                           << "One"
                                           << "1";
        // A hint of blanks counts as no hint, so the name is empty.
        QTest::newRow("neither") << ""
                                 << "  "
                                 << "";
        // With no letter after it, the ampersand marks no mnemonic.
        QTest::newRow("trailing ampersand kept") << "A&"
                                                 << ""
                                                 << "A&";
    }
    void names() {
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, name);
        QCOMPARE(SpokenControlName(caption, hint), name);
    }
};

QTEST_GUILESS_MAIN(TestSpokenNames)
#include "tst_accessiblenames.moc"
