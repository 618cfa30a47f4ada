// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voicesettings.h"

#include <QLocale>

namespace mivora {

namespace {

// Reads and writes the [Voice] section of the profile and tells whether a moment falls in the
// quiet hours. Reading starts from default settings and replaces them with what the file gives in
// usable form. Writing goes through Put, which leaves out a default whose key is not in the file.
// The text helpers come in pairs, one writing the form that the other reads.
const QString kVoice = QStringLiteral("Voice");
const QString kSource = QStringLiteral("Source");
const QString kFolder = QStringLiteral("Folder");
const QString kSpeechVoice = QStringLiteral("Speech Voice");
const QString kSpeechLanguage = QStringLiteral("Speech Language");
const QString kHour24 = QStringLiteral("24 Hour");
const QString kVolume = QStringLiteral("Volume");
const QString kQuiet = QStringLiteral("Quiet");
const QString kQuietFrom = QStringLiteral("Quiet From");
const QString kQuietTo = QStringLiteral("Quiet To");
const QString kSayDate = QStringLiteral("Say Date");

QString BoolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

void Complain(QStringList* problems, const QString& key, const QString& value, const QString& instead) {
    if (problems)
        problems->append(QStringLiteral("[Voice] %1=%2 cannot be used; %3 instead").arg(key, value, instead));
}

// def serves an absent key only. A key that is there is on for exactly "True", the form BoolText
// writes, and off for other text.
bool ReadBool(const ProfileFile& f, const QString& key, bool def) {
    if (!f.HasKey(kVoice, key))
        return def;
    return f.ReadString(kVoice, key, QString()) == QLatin1String("True");
}

// An absent key gives the default silently; a text that is no clock time gives it with a line in
// problems.
QTime ReadTime(const ProfileFile& f, const QString& key, QTime def, QStringList* problems) {
    if (!f.HasKey(kVoice, key))
        return def;
    const QString text = f.ReadString(kVoice, key, QString());
    if (const auto t = ParseClockTime(text))
        return *t;
    Complain(problems, key, text, ClockTimeText(def));
    return def;
}

// Written when the user has it or has changed it; a first-start file stays as it always was.
void Put(ProfileFile& f, const QString& key, const QString& value, bool isDefault) {
    // A key already in the file is written even at its default. Otherwise a volume put back from
    // 50 to 100 would leave the old 50 to be read at the next start.
    if (!isDefault || f.HasKey(kVoice, key))
        f.WriteString(kVoice, key, value);
}

} // namespace

QString SourceText(VoiceSource source) {
    switch (source) {
    case VoiceSource::Folder:
        return QStringLiteral("folder");
    case VoiceSource::System:
        return QStringLiteral("system");
    case VoiceSource::Builtin:
        break;
    }
    return QStringLiteral("builtin");
}

std::optional<VoiceSource> SourceOf(const QString& text) {
    // Compares against SourceText, so the words are spelled in one place; a new source has to join
    // this list to be read back.
    for (VoiceSource s : {VoiceSource::Builtin, VoiceSource::Folder, VoiceSource::System})
        if (text.compare(SourceText(s), Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

std::optional<QTime> ParseClockTime(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(u':');
    // One or two characters before the colon and exactly two after: "7:05" has its colon at 1 and
    // size 4, while "7:5" has size 3 and fails.
    if (colon < 1 || colon > 2 || t.size() != colon + 3)
        return std::nullopt;
    // toInt would accept a sign, so "+7:05" would pass without this test. It also turns down a
    // second colon.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (i != colon && !(t[i] >= u'0' && t[i] <= u'9'))
            return std::nullopt;
    const int h = t.left(colon).toInt();
    const int m = t.mid(colon + 1).toInt();
    if (h > 23 || m > 59)
        return std::nullopt;
    return QTime(h, m);
}

QString ClockTimeText(QTime time) {
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

bool InQuietSpan(QTime now, QTime from, QTime to) {
    // Seconds are dropped: 06:59:59 counts as minute 419, still inside a span that ends at 07:00,
    // minute 420.
    const int n = now.hour() * 60 + now.minute();
    const int a = from.hour() * 60 + from.minute();
    const int b = to.hour() * 60 + to.minute();
    if (a == b)
        return false;
    if (a < b)
        return n >= a && n < b;
    // The span crosses midnight. From 22:00 (1320) to 07:00 (420), 23:30 (1410) passes the first
    // test, 03:00 (180) the second, and noon (720) neither.
    return n >= a || n < b;
}

bool QuietNow(const VoiceSettings& voice, QTime now) {
    return voice.Quiet && InQuietSpan(now, voice.QuietFrom, voice.QuietTo);
}

void ReadVoiceSettings(const ProfileFile& f, VoiceSettings& v, QStringList* problems) {
    const VoiceSettings d;
    // Resets every field first, so nothing from an earlier read outlives a key that has gone from
    // the file.
    v = d;
    if (f.HasKey(kVoice, kSource)) {
        const QString text = f.ReadString(kVoice, kSource, QString());
        if (const auto s = SourceOf(text))
            v.Source = *s;
        else
            Complain(problems, kSource, text, SourceText(d.Source));
    }
    v.Folder = f.ReadString(kVoice, kFolder, QString());
    v.SpeechVoice = f.ReadString(kVoice, kSpeechVoice, QString());
    v.SpeechLanguage = f.ReadString(kVoice, kSpeechLanguage, QString());
    // Empty is a valid choice, the desktop's language, and must not be reported.
    if (!v.SpeechLanguage.isEmpty() && !KnownLanguage(v.SpeechLanguage)) {
        Complain(problems, kSpeechLanguage, v.SpeechLanguage, QStringLiteral("the desktop's language"));
        v.SpeechLanguage.clear();
    }
    v.Hour24 = ReadBool(f, kHour24, d.Hour24);
    if (f.HasKey(kVoice, kVolume)) {
        const QString text = f.ReadString(kVoice, kVolume, QString());
        bool ok = false;
        const int n = text.toInt(&ok, 10);
        // toInt gives 0 for a text that is no number, so without ok a typing slip would set the
        // volume to 0.
        if (ok && n >= 0 && n <= 100)
            v.Volume = n;
        else
            Complain(problems, kVolume, text, QString::number(d.Volume));
    }
    v.Quiet = ReadBool(f, kQuiet, d.Quiet);
    v.QuietFrom = ReadTime(f, kQuietFrom, d.QuietFrom, problems);
    v.QuietTo = ReadTime(f, kQuietTo, d.QuietTo, problems);
    v.SayDate = ReadBool(f, kSayDate, d.SayDate);
}

void WriteVoiceSettings(ProfileFile& f, const VoiceSettings& v) {
    // The same defaults that ReadVoiceSettings starts from, so a key left out here reads back as
    // the value it had.
    const VoiceSettings d;
    Put(f, kSource, SourceText(v.Source), v.Source == d.Source);
    Put(f, kFolder, v.Folder, v.Folder == d.Folder);
    Put(f, kSpeechVoice, v.SpeechVoice, v.SpeechVoice == d.SpeechVoice);
    Put(f, kSpeechLanguage, v.SpeechLanguage, v.SpeechLanguage == d.SpeechLanguage);
    Put(f, kHour24, BoolText(v.Hour24), v.Hour24 == d.Hour24);
    Put(f, kVolume, QString::number(v.Volume), v.Volume == d.Volume);
    Put(f, kQuiet, BoolText(v.Quiet), v.Quiet == d.Quiet);
    Put(f, kQuietFrom, ClockTimeText(v.QuietFrom), v.QuietFrom == d.QuietFrom);
    Put(f, kQuietTo, ClockTimeText(v.QuietTo), v.QuietTo == d.QuietTo);
    Put(f, kSayDate, BoolText(v.SayDate), v.SayDate == d.SayDate);
}

bool KnownLanguage(const QString& name) {
    // QLocale takes anything and gives the C locale for what it does not know.
    const QLocale locale(name);
    // This turns down the name "C" itself as well.
    return locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage;
}

} // namespace mivora
