// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/programs_x11.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace mivora;

// Tests how a command line is split into words and how programs are started from such a line. All
// tests share one temporary folder, which is the current folder from initTestCase to
// cleanupTestCase, so scripts are written and started by bare names. The started programs are
// shell scripts that leave what they saw in a file there. The tests wait for that file to appear
// and then read it back.
class TestPrograms : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString oldCwd_;

    // The name is relative, so the file lands in whatever folder is current; this relies on
    // initTestCase having switched to the temporary one. Without `executable` the file keeps the
    // plain permissions it was created with, which the access-denied row needs.
    void WriteScript(const QString& name, const QByteArray& body, bool executable = true) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        if (executable)
            QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
    }

private Q_SLOTS:
    void initTestCase() {
        // Saved before the switch, so that cleanupTestCase can leave the temporary folder before
        // dir_ removes it.
        oldCwd_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        qunsetenv("DISPLAY"); // nothing here needs the X server
    }
    void cleanupTestCase() { QDir::setCurrent(oldCwd_); }

    void split_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("ok");
        QTest::newRow("blanks and tabs separate, runs of them once")
            << "prog  -a\t b" << QStringList{"prog", "-a", "b"} << true;
        QTest::newRow("single quotes keep everything")
            << "prog 'a \"b\" $HOME \\n'" << QStringList{"prog", "a \"b\" $HOME \\n"} << true;
        QTest::newRow("double quotes keep blanks, unescape \\\" and \\\\")
            << "prog \"a b \\\"c\\\" \\\\ \\x\"" << QStringList{"prog", "a b \"c\" \\ \\x"} << true;
        QTest::newRow("a backslash outside quotes takes the next character")
            << "my\\ prog a\\'b" << QStringList{"my prog", "a'b"} << true;
        QTest::newRow("quotes join with their word")
            << "pre'fix'\"ed\" x" << QStringList{"prefixed", "x"} << true;
        QTest::newRow("an empty quoted word is a word")
            << "prog '' \"\"" << QStringList{"prog", "", ""} << true;
        QTest::newRow("no expansion, no operators")
            << "prog $(rm -rf x) ; *" << QStringList{"prog", "$(rm", "-rf", "x)", ";", "*"} << true;
        // Blanks alone are a valid line with an empty list, unlike the two rows below, where no
        // list comes back at all.
        QTest::newRow("an empty line has no words") << "   " << QStringList() << true;
        QTest::newRow("an open quote is no command line") << "prog 'oops" << QStringList() << false;
        QTest::newRow("a trailing backslash is no command line") << "prog \\" << QStringList() << false;
    }
    void split() {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        const auto words = SplitCommandLine(line);
        QCOMPARE(words.has_value(), ok);
        // A refused line has no list to dereference; the words column of those rows is only a
        // filler.
        if (ok)
            QTEST(*words, "words");
    }

    void failedStarts_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("code");
        QTest::newRow("no program file") << "missing.exe a" << int(kStartFileNotFound);
        QTest::newRow("no search path: sh is not in the current folder")
            << "sh -c true" << int(kStartFileNotFound);
        QTest::newRow("a folder") << "sub" << int(kStartFileNotFound);
        // plain.txt exists but is no folder, so this gives the path error, not the file error of a
        // name that is simply missing.
        QTest::newRow("a folder on the way is a file") << "plain.txt/x" << int(kStartPathNotFound);
        QTest::newRow("not executable") << "plain.txt" << int(kStartAccessDenied);
        QTest::newRow("not a program") << "garbage.bin" << int(kStartBadFormat);
        QTest::newRow("an empty line") << "" << int(kStartFileNotFound);
        // The file named after the quote exists, so the expected code can only come from the line
        // failing to split.
        QTest::newRow("an open quote") << "'plain.txt" << int(kStartOtherError);
    }
    // Runs once per row and sets up the same files each time; from the second row on mkdir finds
    // the folder there, and its result is ignored.
    void failedStarts() {
        QFETCH(QString, line);
        QDir().mkdir(QStringLiteral("sub"));
        WriteScript(QStringLiteral("plain.txt"), "", false);
        {
            // Written by hand because WriteScript would put the shell line first and make it
            // runnable. It gets the execute permission so that the start fails on the contents and
            // not on access.
            QFile bin(QStringLiteral("garbage.bin"));
            QVERIFY(bin.open(QIODevice::WriteOnly));
            bin.write("\x7f\x45\x4c\x46 not really");
            bin.close();
            QVERIFY(bin.setPermissions(bin.permissions() | QFile::ExeOwner));
        }
        const auto programs = NewSystemPrograms();
        QTEST(int(programs->Start(line, false)), "code");
    }

    // The words reach the program unchanged and it runs in a session of its own, without our output.
    void startsDetachedWithItsWords() {
        // Writes one line per argument, then the session id of the shell, then where the shell's
        // own standard output leads. The redirections apply to the single commands, so descriptor
        // 1 of the shell stays as it was started. The final mv makes `words` appear only when
        // complete, so waiting for its existence is enough.
        WriteScript(QStringLiteral("report"), "printf '%s\\n' \"$@\" > words.tmp\n"
                                              "ps -o sid= -p $$ | tr -d ' ' >> words.tmp\n"
                                              "ls -l /proc/$$/fd/1 | sed 's/.*-> //' >> words.tmp\n"
                                              "mv words.tmp words\n");
        const auto programs = NewSystemPrograms();
        const InstanceHandle first = programs->Start(QStringLiteral("report 'a b' \"$HOME\" c\\ d"), false);
        QVERIFY(first >= kFirstInstance);
        QTRY_VERIFY(QFile::exists(QStringLiteral("words")));
        QFile f(QStringLiteral("words"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Three arguments, the session id and the output target; the empty piece after the last
        // newline is skipped.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.mid(0, 3), QStringList({"a b", "$HOME", "c d"}));
        QVERIFY2(lines[3].toInt() != getsid(0), qPrintable(lines[3]));
        QCOMPARE(lines[4], QStringLiteral("/dev/null"));
        // Every start gets a handle of its own.
        QFile::remove(QStringLiteral("words"));
        // The old `words` had to go first, or the wait below would be satisfied by the first run's
        // file.
        const InstanceHandle second = programs->Start(QStringLiteral("./report"), false);
        QCOMPARE(second, InstanceHandle(first + 1));
        QTRY_VERIFY(QFile::exists(QStringLiteral("words")));
    }

    void consoleProgramsRunInTheTerminal() {
        WriteScript(QStringLiteral("term"), "printf '%s\\n' \"$@\" > args.tmp; mv args.tmp args\n");
        qputenv("TERMINAL", (dir_.path() + QStringLiteral("/term --title=x")).toUtf8());
        const auto programs = NewSystemPrograms();
        // nightly.bat is never created: only the words handed to the terminal matter. The option
        // inside TERMINAL comes first, then -e, the program, and its arguments split by the same
        // quoting, so 'two words' arrives as one.
        programs->RunInTerminal(QStringLiteral("nightly.bat"), QStringLiteral("/Q 'two words'"));
        QTRY_VERIFY(QFile::exists(QStringLiteral("args")));
        QFile f(QStringLiteral("args"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({"--title=x", "-e", "nightly.bat", "/Q", "two words"}));
        qunsetenv("TERMINAL");
    }
};

QTEST_GUILESS_MAIN(TestPrograms)
#include "tst_programs.moc"
