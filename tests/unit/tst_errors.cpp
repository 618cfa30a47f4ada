// SPDX-License-Identifier: GPL-3.0-or-later
// The run error's texts without a window: the integer reading's message, and a message made
// wrappable for the error box.
#include "base/errors.h"

#include <QTest>

using namespace mivora;

// Checks how StrToInt reports bad text and where WrappableText puts its breaks. StrToInt has to
// answer with a RunError that quotes the text, and wrappableText() runs once for each row of
// wrappableText_data(), with a limit of 3 characters between places to break.
class TestErrors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notAnInteger() {
        QVERIFY_THROWS_EXCEPTION(RunError, (void)StrToInt(QString()));
        try {
            (void)StrToInt(QStringLiteral("x"));
        } catch (const RunError& e) {
            QCOMPARE(e.Message(), QStringLiteral("'x' is not a valid integer value"));
        }
    }

    // "|" marks an invisible place to break.
    void wrappableText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short words stay whole") << "a cat/sat"
                                                << "a cat/sat";
        QTest::newRow("a long word gets places to break") << "abcdefgh"
                                                          << "abc|def|gh";
        // The count starts again after a character that already breaks: c, d and e fill a run, so
        // a break goes in before f, while f alone before the dash needs none.
        QTest::newRow("a slash, a dash or a blank already breaks") << "ab/cdef-ghij k"
                                                                   << "ab/cde|f-ghi|j k";
        QTest::newRow("exactly the run") << "abc"
                                         << "abc";
    }
    void wrappableText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(WrappableText(text, 3), QString(shown).replace(u'|', QChar(0x200B)));
        // Taking the breaks out must give the text back, so nothing else was added or lost.
        QCOMPARE(WrappableText(text, 3).remove(QChar(0x200B)), text);
    }
};

QTEST_GUILESS_MAIN(TestErrors)
#include "tst_errors.moc"
