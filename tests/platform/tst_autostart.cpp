// SPDX-License-Identifier: GPL-3.0-or-later
// `mivora --autostart on|off`: the login entry lands where the session looks for it, is a valid
// desktop entry that starts this program, goes again, and neither step starts or disturbs a clock.
#include "platform/autostart.h"
#include "platform/instance.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {

// Code stays -1 when the program did not end normally or ran out of time, so it can never equal
// the 0, 1 or 2 the tests expect. After a timeout both texts are empty too; after a crash they
// hold what was printed until then.
struct Run {
    int code = -1;
    QString out, err;
};

// The program started as from a terminal without a display: were it to open a clock, it would fail.
Run Mivora(const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    // The child gets these variables in place of the inherited ones, so a display named in the
    // tester's session reaches it only if the caller inserts it.
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MIVORA_BINARY), args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        // Reaps the killed child before p is destroyed, since a QProcess must not go away while
        // its process runs.
        p.waitForFinished();
        return {};
    }
    // exitCode() means something only after a normal exit, hence the test of exitStatus() first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Both output streams are joined into complaint, which must not be null, and any text there fails
// the entry even at exit code 0. A mere warning therefore counts as a failure.
bool ValidDesktopEntry(const QString& path, QString* complaint) {
    QProcess v;
    v.start(QStringLiteral("desktop-file-validate"), {path});
    v.waitForFinished(10000);
    *complaint = QString::fromLocal8Bit(v.readAllStandardOutput() + v.readAllStandardError());
    return v.exitStatus() == QProcess::NormalExit && v.exitCode() == 0 && complaint->isEmpty();
}

} // namespace

// Qt Test runs each slot once per row of its _data partner. The first two tests start the real
// program in a fresh temporary home for each row, so no row sees another's files; the quoting test
// calls AutostartEntryText directly and needs no child process.
class TestAutostart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onAndOffAgain_data() {
        QTest::addColumn<QString>("configHome"); // relative to the test's home; "-" leaves it unset
        QTest::addColumn<QString>("entry");      // where the entry must land, relative to the home
        QTest::newRow("XDG_CONFIG_HOME set") << "conf"
                                             << "conf/autostart/mivora.desktop";
        QTest::newRow("XDG_CONFIG_HOME unset") << "-"
                                               << ".config/autostart/mivora.desktop";
        // The body turns "rel" into relative/conf. The entry is then expected under .config,
        // exactly as if the variable were unset.
        QTest::newRow("relative XDG_CONFIG_HOME is ignored") << "rel"
                                                             << ".config/autostart/mivora.desktop";
    }
    void onAndOffAgain() {
        QFETCH(QString, configHome);
        QFETCH(QString, entry);
        QTemporaryDir home;
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        // The same folder holds the mivora.socket claimed below.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        if (configHome == QLatin1String("rel"))
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("relative/conf"));
        else if (configHome != QLatin1String("-"))
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(configHome));
        // A clock that runs for this user must not hear of it.
        SingleInstance running(home.filePath(QStringLiteral("mivora.socket")));
        QVERIFY(running.Claim());
        // Watches from before the first run, so that no request made by any of the four runs is
        // missed.
        QSignalSpy asked(&running, &SingleInstance::AnnounceRequested);
        const QString path = home.filePath(entry);

        for (int time = 1; time <= 2; ++time) { // a second "on" replaces the entry
            const Run on = Mivora({QStringLiteral("--autostart"), QStringLiteral("on")}, env);
            QCOMPARE(on.err, QString());
            QCOMPARE(on.code, 0);
            QVERIFY2(on.out.contains(path), qPrintable(on.out));
            QString complaint;
            QVERIFY2(ValidDesktopEntry(path, &complaint), qPrintable(complaint));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            // The newlines on both sides pin the whole line: a TryExec line cannot match, nor can
            // an Exec line with arguments after the path.
            QVERIFY2(text.contains("\nExec=" MIVORA_BINARY "\n"), text.constData());
            QVERIFY(text.startsWith("[Desktop Entry]\n"));
        }
        for (int time = 1; time <= 2; ++time) { // off when already off is no error
            // Uses the joined spelling, where the loop above passes the value as a separate
            // argument, so both forms are covered.
            const Run off = Mivora({QStringLiteral("--autostart=off")}, env);
            QCOMPARE(off.err, QString());
            QCOMPARE(off.code, 0);
            QVERIFY(!QFile::exists(path));
        }
        // Mivora() blocks without running this thread's event loop, so a request could still be
        // waiting. These 100 ms let it be delivered before the count is taken.
        QTest::qWait(100);
        QCOMPARE(asked.count(), 0);
    }

    void refusedRequests_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // In these rows a malformed command exits with 2, and a well-formed one that cannot be
        // carried out with 1.
        QTest::newRow("no value") << QStringList{"--autostart"} << 2 << "--autostart takes on or off";
        QTest::newRow("unknown value")
            << QStringList{"--autostart", "yes"} << 2 << "--autostart takes on or off";
        QTest::newRow("folder cannot be made")
            << QStringList{"--autostart", "on"} << 1 << "cannot create the folder";
    }
    void refusedRequests() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir home;
        // A file where the autostart folder belongs.
        QFile blocker(home.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home.path());
        // With the home itself as configuration folder, the entry's folder would be autostart
        // directly inside it, the name that the blocker file already holds.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        const Run r = Mivora(args, env);
        QCOMPARE(r.code, code);
        // Only the beginning is compared, so the message may go on with details such as a path.
        QVERIFY2(r.err.startsWith(QStringLiteral("mivora: ") + message), qPrintable(r.err));
    }

    // The desktop entry format's quoting, for programs kept where a path needs it.
    void execLineQuoting_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("tryExec");
        QTest::newRow("plain path") << "/usr/bin/mivora"
                                    << "/usr/bin/mivora"
                                    << "/usr/bin/mivora";
        QTest::newRow("space") << "/home/a b/mivora"
                               << "\"/home/a b/mivora\""
                               << "/home/a b/mivora";
        QTest::newRow("dollar, backslash, percent") << "/o$t\\d%/mivora"
                                                    << "\"/o\\\\$t\\\\\\\\d%%/mivora\""
                                                    << "/o$t\\\\d%/mivora";
    }
    void execLineQuoting() {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QFETCH(QString, tryExec);
        const QString text = AutostartEntryText(program);
        QVERIFY2(text.contains(QStringLiteral("\nExec=") + exec + u'\n'), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nTryExec=") + tryExec + u'\n'), qPrintable(text));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.desktop"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        // Closing flushes the buffered text, without which the validator could read an empty or
        // partial file.
        f.close();
        QString complaint;
        QVERIFY2(ValidDesktopEntry(path, &complaint), qPrintable(complaint));
    }
};

// The guiless main makes a QCoreApplication: it provides the event loop that qWait needs, but
// requires no display.
QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
