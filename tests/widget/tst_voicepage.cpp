// SPDX-License-Identifier: GPL-3.0-or-later
// The options' "Voice Choice" page: it shows the voice's settings, gives them back on OK only,
// and tells which clips a folder lacks.
#include "base/resources.h"
#include "fakes.h"
#include "options/options.h"
#include "recording_speech.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using namespace mivora;

// Drives a real options dialog through its named controls, as a user would, and checks the
// controls or the settings behind them. A test fills settings_ where the defaults will not do,
// calls Open to build the dialog on it, then finds controls by object name. Clicking OK writes the
// page's values into settings_, which the test compares afterwards. Where speech matters, a
// RecordingSpeech is made before Open, so that the dialog meets it from the start. Settings and
// dialog are renewed around every test, so none depends on another.
class TestVoicePage : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    ClockSettings settings_;
    HotKeyCode hotKey_ = 852;
    bool useHotKey_ = true;
    // Declared after the settings it is built on, so it is also destroyed before them.
    std::unique_ptr<TOption> dialog_;

    // Both the type and the object name must match, and a base class will do: QAbstractButton
    // finds the OK button whatever its exact class. A missing control ends the whole run through
    // qFatal, so callers use the result without a null check.
    template <typename T> T* Find(const char* name) const {
        T* w = dialog_->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void Open() {
        dialog_ = std::make_unique<TOption>(settings_, hotKey_, useHotKey_, dir_.path() + u'/');
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    }

private Q_SLOTS:
    // Set once before the first test, so that settings looked up under this variable come from the
    // temporary directory and not from the user's own.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8()); }
    // Runs before every data row too: the Cancel row starts from defaults, not from what the OK
    // row wrote.
    void init() { settings_ = ClockSettings(); }
    void cleanup() { dialog_.reset(); }

    void showsTheSettingsAndKeepsTheOtherPages() {
        settings_.Voice.Hour24 = true;
        settings_.Voice.Volume = 35;
        settings_.Voice.Quiet = true;
        settings_.Voice.QuietFrom = QTime(21, 45);
        settings_.Voice.SayDate = true;
        Open();
        auto* tabs = Find<QTabWidget>("TabbedNotebook1");
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Voice / Wav"));
        QCOMPARE(tabs->tabText(3), QStringLiteral("Voice Choice"));
        // Source was left at its default, which shows as the built-in voice; the folder's name is
        // greyed as long as no folder is chosen.
        QVERIFY(Find<QRadioButton>("BuiltinVoiceBtn")->isChecked());
        QVERIFY(!Find<QLineEdit>("VoiceFolderName")->isEnabled());
        QVERIFY(Find<QCheckBox>("Hour24Box")->isChecked());
        QVERIFY(Find<QCheckBox>("SayDateBox")->isChecked());
        QCOMPARE(Find<QSpinBox>("VolumeSpin")->value(), 35);
        QVERIFY(Find<QCheckBox>("QuietBox")->isChecked());
        QCOMPARE(Find<QTimeEdit>("QuietFromEdit")->time(), QTime(21, 45));
        // QuietTo was not set above, so this is the default end of the quiet hours.
        QCOMPARE(Find<QTimeEdit>("QuietToEdit")->time(), QTime(7, 0));
        // Nothing has changed yet.
        QCOMPARE(dialog_->WorkingCopy().Voice, settings_.Voice);
        const QWidget* page = dialog_->findChild<QWidget*>(QStringLiteral("VoiceChoicePage"));
        for (const QWidget* w : page->findChildren<QWidget*>()) {
            // findChildren also goes down into compound controls, such as the line edit inside a
            // spin box; Qt leaves such parts unnamed or starts their names with "qt_".
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (qobject_cast<const QLabel*>(w))
                continue; // captions of the fields they name
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }

    // QTest pairs this with the test of the same name without "_data" and runs that once for each
    // row.
    void okGivesTheChangesBackCancelKeepsNone_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void okGivesTheChangesBackCancelKeepsNone() {
        QFETCH(bool, ok);
        test::RecordingSpeech speech;
        Open();
        // click() does nothing on a disabled button, so this needs the speech fake above, which
        // makes the system voice available.
        Find<QRadioButton>("SystemVoiceBtn")->click();
        // A click toggles, so this and the other two boxes end up ticked only because their
        // settings are off by default.
        Find<QCheckBox>("Hour24Box")->click();
        Find<QCheckBox>("QuietBox")->click();
        Find<QSpinBox>("VolumeSpin")->setValue(60);
        Find<QTimeEdit>("QuietToEdit")->setTime(QTime(6, 15));
        Find<QCheckBox>("SayDateBox")->click();
        Find<QAbstractButton>(ok ? "OKBtn" : "CancelBtn")->click();
        VoiceSettings expected;
        if (ok) {
            expected.Source = VoiceSource::System;
            expected.Hour24 = true;
            expected.Quiet = true;
            expected.Volume = 60;
            expected.QuietTo = QTime(6, 15);
            expected.SayDate = true;
        }
        // The whole struct is compared, so a field that changes without being touched here fails
        // the test as well.
        QCOMPARE(settings_.Voice, expected);
    }

    // Without an engine the desktop's speech is greyed with the reason; a saved choice of it stays.
    void speechWithoutAnEngineIsGreyed() {
        test::RecordingSpeech speech(false);
        settings_.Voice.Source = VoiceSource::System;
        Open();
        auto* system = Find<QRadioButton>("SystemVoiceBtn");
        QVERIFY(!system->isEnabled());
        QVERIFY(system->isChecked());
        QVERIFY(!Find<QComboBox>("SpeechLanguageBox")->isEnabled());
        auto* reason = Find<QLabel>("SpeechReasonLabel");
        // isHidden() tells whether the label itself was hidden. isVisible() would be false here in
        // any case, as the dialog opens on another tab.
        QVERIFY(!reason->isHidden());
        QVERIFY2(reason->text().contains(QStringLiteral("no speech engine")), qPrintable(reason->text()));
        Find<QAbstractButton>("OKBtn")->click();
        QCOMPARE(settings_.Voice.Source, VoiceSource::System);
    }

    // A service still starting is not waited for: the page says so, keeps a saved choice of it,
    // and offers it once the service has answered.
    void startingSpeechIsOfferedOnceItAnswers() {
        test::RecordingSpeech speech;
        speech.starting = true;
        settings_.Voice.Source = VoiceSource::System;
        Open();
        Find<QTabWidget>("TabbedNotebook1")->setCurrentIndex(3);
        auto* system = Find<QRadioButton>("SystemVoiceBtn");
        auto* reason = Find<QLabel>("SpeechReasonLabel");
        // The text may arrive only after some turns of the event loop, so this retries until it
        // does or the time runs out.
        QTRY_VERIFY2(reason->text().contains(QStringLiteral("starting")), qPrintable(reason->text()));
        QVERIFY(!system->isEnabled());
        QVERIFY(system->isChecked());
        QVERIFY(!Find<QComboBox>("SpeechLanguageBox")->isEnabled());
        // The checks that follow do not wait: the page has to be up to date by the time Settle
        // returns.
        speech.Settle();
        QVERIFY(system->isEnabled());
        QVERIFY(reason->isHidden());
        auto* languages = Find<QComboBox>("SpeechLanguageBox");
        QVERIFY(languages->isEnabled());
        // Index 0 is the desktop's own language and findData gives -1 for a missing entry, so only
        // a value above 0 means that German is really listed.
        QVERIFY(languages->findData(QStringLiteral("de_DE")) > 0);
        Find<QAbstractButton>("OKBtn")->click();
        QCOMPARE(settings_.Voice.Source, VoiceSource::System);
    }

    // The speech service is started by asking it: not before the user looks at the page.
    void speechIsAskedOnlyWhenThePageIsShown() {
        test::RecordingSpeech speech;
        Open();
        QCOMPARE(speech.asked, 0);
        Find<QTabWidget>("TabbedNotebook1")->setCurrentIndex(3);
        QTRY_VERIFY(speech.asked > 0);
        QVERIFY(Find<QRadioButton>("BuiltinVoiceBtn")->isChecked());
        // Looking at the page and asking the service must not alter the choice.
        QCOMPARE(dialog_->WorkingCopy().Voice, VoiceSettings{});
    }

    void speechLanguageAndVoice() {
        test::RecordingSpeech speech;
        Open();
        Find<QRadioButton>("SystemVoiceBtn")->click();
        auto* languages = Find<QComboBox>("SpeechLanguageBox");
        auto* voices = Find<QComboBox>("SpeechVoiceBox");
        QVERIFY(languages->isEnabled());
        QVERIFY(Find<QLabel>("SpeechReasonLabel")->isHidden());
        QCOMPARE(languages->itemData(0).toString(), QString()); // the desktop's
        const int german = languages->findData(QStringLiteral("de_DE"));
        QVERIFY(german > 0);
        languages->setCurrentIndex(german);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it. The language has to come first, since the list of voices follows
        // from it.
        Q_EMIT languages->activated(german);
        QCOMPARE(voices->count(), 2);
        QCOMPARE(voices->itemText(1), QStringLiteral("Anna"));
        voices->setCurrentIndex(1);
        Q_EMIT voices->activated(1);
        Find<QAbstractButton>("OKBtn")->click();
        QCOMPARE(settings_.Voice.Source, VoiceSource::System);
        QCOMPARE(settings_.Voice.SpeechLanguage, QStringLiteral("de_DE"));
        QCOMPARE(settings_.Voice.SpeechVoice, QStringLiteral("Anna"));
    }

    // The pack that comes with the program is chosen by its name; it is a folder like any other.
    void shippedPackByName() {
        Open();
        auto* pack = Find<QRadioButton>("PackVoiceBtn");
        QCOMPARE(pack->accessibleName(), QStringLiteral("Female voice"));
        pack->click();
        Find<QAbstractButton>("OKBtn")->click();
        QCOMPARE(settings_.Voice.Source, VoiceSource::Folder);
        QCOMPARE(settings_.Voice.Folder, QStringLiteral(":/voices/female"));
        // A second dialog on the settings just written shows that the stored path is recognised as
        // the shipped pack: its own button is checked and the folder field stays empty.
        Open();
        QVERIFY(Find<QRadioButton>("PackVoiceBtn")->isChecked());
        QVERIFY(Find<QLineEdit>("VoiceFolderName")->text().isEmpty());
    }

    // A folder with some clips lists the others; one that is not there says so.
    void folderListsMissingClips() {
        QTemporaryDir pack;
        // One clip's bytes serve for every file, because the checks below concern only which names
        // are present.
        const QByteArray clip = FindResource(QStringLiteral("Wavefile"), QStringLiteral("WAVEFILE_1"));
        for (const QString& name : ResourceNames(QStringLiteral("Wavefile")))
            if (name != QLatin1String("WAVEFILE_OCLOCK"))
                test::WriteFile(pack.filePath(name + QStringLiteral(".wav")), clip);
        settings_.Voice.Source = VoiceSource::Folder;
        settings_.Voice.Folder = pack.path();
        Open();
        auto* label = Find<QPlainTextEdit>("MissingClipsLabel");
        QVERIFY(!label->isHidden());
        QVERIFY2(label->toPlainText().contains(QStringLiteral("OCLOCK")), qPrintable(label->toPlainText()));
        // The space and the comma pin this to clip 1 as an item of the list: "11," would not
        // match.
        QVERIFY(!label->toPlainText().contains(QStringLiteral(" 1,")));
        auto* folder = Find<QLineEdit>("VoiceFolderName");
        folder->setText(pack.filePath(QStringLiteral("gone")));
        // setText does not emit editingFinished, which comes from Return or from losing the focus,
        // so it is emitted by hand to have the new folder examined.
        Q_EMIT folder->editingFinished();
        QVERIFY2(label->toPlainText().contains(QStringLiteral("not there")),
                 qPrintable(label->toPlainText()));
        Find<QAbstractButton>("OKBtn")->click();
        // The user's choice is kept as typed; the clock falls back when it speaks.
        QCOMPARE(settings_.Voice.Folder, pack.filePath(QStringLiteral("gone")));
    }
};

// Supplies a main() with an application object and runs the private slots. The moc file has to be
// included below, because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestVoicePage)
#include "tst_voicepage.moc"
