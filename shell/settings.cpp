// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include "base/errors.h"

namespace mivora {
namespace {

// Carries the clock's preferences between a ProfileFile and the settings structs, one key at a
// time. Reading goes on past a bad value: a colour that does not parse falls back to its default,
// and complaints are appended to lists the caller passes in. Reader and writer share no table of
// keys, so a key added to ReadSettings needs its twin in WriteSettings, with the same section, the
// same name up to case and a text form the reader accepts. The alarm options are read here but
// have no writer.
const QString kDisplay = QStringLiteral("Display");
const QString kVoice = QStringLiteral("Voice");
const QString kOptions = QStringLiteral("Options");
const QString kFont = QStringLiteral("Font");

QString BoolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The match is exact and case-sensitive: "true", "1" or "yes" in the file all read as false, even
// where def is "True".
bool ReadTrue(const ProfileFile& f, const QString& section, const QString& key, const char* def) {
    return f.ReadString(section, key, QLatin1String(def)) == QLatin1String("True");
}

// The cast keeps the low 16 bits, so a number beyond that range wraps: 65537 comes out as 1 and
// 40000 as -25536.
std::int16_t ReadShort(const ProfileFile& f, const QString& section, const QString& key, int def) {
    return static_cast<std::int16_t>(f.ReadProfileInt(section, key, def));
}

// A text field cut to its width. Values are read without their outer blanks, so a cut that ends
// in blanks drops them too: otherwise the value saved on close would read back shorter.
QString ReadCut(const ProfileFile& f, const QString& section, const QString& key, const QString& def,
                int width) {
    // With width 15, "Semi Condensed Italic" is cut to "Semi Condensed " and then trimmed to 14
    // characters, which the next read leaves unchanged.
    return f.ReadString(section, key, def).left(width).trimmed();
}

// The default travels as decimal text through the same parse as a stored value, so a missing key
// gives def without an error message.
TColor ReadColor(const ProfileFile& f, const QString& section, const QString& key, TColor def,
                 QStringList* errors) {
    try {
        return StrToInt(f.ReadString(section, key, QString::number(def)));
    } catch (const RunError& e) {
        if (errors)
            errors->append(e.Message());
        return def;
    }
}

} // namespace

void ReadSettings(const ProfileFile& f, ClockSettings& s, HotKeySetting& hotKey, QStringList* errors,
                  QStringList* voiceProblems) {
    // A fresh object supplies the colour and font defaults. Taking them from s would make the
    // fallback depend on whatever the caller had left in it.
    const ClockSettings defaults;
    s.Digital = ReadTrue(f, kDisplay, QStringLiteral("Digital"), "True");
    s.PlayVoice = ReadTrue(f, kVoice, QStringLiteral("Play Voice"), "True");
    s.HowOften = ReadShort(f, kVoice, QStringLiteral("HowOften"), 1);
    hotKey.UseHotKey = ReadTrue(f, kVoice, QStringLiteral("UseHotKey"), "True");
    // HotKeySetting starts with the same 852, so the two defaults have to change together.
    hotKey.HotKey = static_cast<HotKeyCode>(f.ReadProfileInt(kVoice, QStringLiteral("HotKey"), 852));
    s.PlayWave = ReadTrue(f, kVoice, QStringLiteral("Play Wave"), "False");
    s.BeforeAfter = ReadShort(f, kVoice, QStringLiteral("BeforeAfter"), 1);
    s.WaveFile = ReadCut(f, kVoice, QStringLiteral("WaveFile"), QString(), 100);
    s.TitleBarClock = ReadTrue(f, kOptions, QStringLiteral("Title Bar Clock"), "True");
    s.TitleBarRes = ReadTrue(f, kOptions, QStringLiteral("Title Bar Res"), "True");
    // The file holds a truth word but the field holds 1 or 2; WriteSettings turns only 1 back into
    // "True".
    s.AllWindows = ReadTrue(f, kOptions, QStringLiteral("All Windows"), "True") ? 1 : 2;
    s.AutoStart = ReadTrue(f, kOptions, QStringLiteral("Auto Start"), "False");
    s.ShowSec = ReadTrue(f, kOptions, QStringLiteral("Show Sec"), "False");
    s.StayOnTop = ReadTrue(f, kOptions, QStringLiteral("Stay On Top"), "False");
    s.ShowHints = ReadTrue(f, kOptions, QStringLiteral("Show Hints"), "True");
    s.BalloonHints = ReadTrue(f, kOptions, QStringLiteral("BHints"), "True");
    s.FontColor = ReadColor(f, kFont, QStringLiteral("Color"), defaults.FontColor, errors);
    s.FontName = ReadCut(f, kFont, QStringLiteral("Font Name"), defaults.FontName, 40);
    s.FontStyle = ReadCut(f, kFont, QStringLiteral("Style"), defaults.FontStyle, 15);
    s.DisplayColor = ReadColor(f, kDisplay, QStringLiteral("Color"), defaults.DisplayColor, errors);
    s.FaceColor = ReadColor(f, kDisplay, QStringLiteral("FaceColor"), defaults.FaceColor, errors);
    s.BevelOuter = ReadShort(f, kDisplay, QStringLiteral("BevelOuter"), 2);
    s.BevelInner = ReadShort(f, kDisplay, QStringLiteral("BevelInner"), 0);
    s.BevelWidth = ReadShort(f, kDisplay, QStringLiteral("BevelWidth"), 2);
    s.BorderWidth = ReadShort(f, kDisplay, QStringLiteral("BorderWidth"), 0);
    // The test is the reverse of ReadTrue: only the exact text "False" hides the bar, so "no" or
    // "false" leaves it on.
    s.SpeedBar =
        f.ReadString(kDisplay, QStringLiteral("SpeedBar"), QStringLiteral("True")) != QLatin1String("False");
    ReadVoiceSettings(f, s.Voice, voiceProblems);
}

void ReadAlarmOptions(const ProfileFile& f, AlarmOptions& options, QStringList* problems) {
    QString problem;
    // The default text is empty, which leaves it to the parser to decide what a missing key means.
    // Its result is stored whether or not it reports a problem.
    options.SnoozeMinutes =
        ParseSnoozeMinutes(f.ReadString(kAlarmsSection, QStringLiteral("Snooze Minutes"), {}), &problem);
    if (!problem.isEmpty() && problems)
        problems->append(problem);
    // Both parsers share this string. Without the reset, a snooze message could be appended a
    // second time as if it were about the late policy.
    problem.clear();
    options.Late = ParseLatePolicy(f.ReadString(kAlarmsSection, QStringLiteral("Late"), {}), &problem);
    if (!problem.isEmpty() && problems)
        problems->append(problem);
    // Unlike the other switches this one ignores case: "false" and "FALSE" turn notifications off,
    // and other text leaves them on.
    options.Notify = f.ReadString(kAlarmsSection, QStringLiteral("Notify"), QStringLiteral("True"))
                         .compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

// A missing key reads as "False" and so leaves the flag as it was.
void RereadStayOnTop(const ProfileFile& f, ClockSettings& s) {
    if (ReadTrue(f, kOptions, QStringLiteral("Stay On Top"), "False"))
        s.StayOnTop = true;
}

// Values go out unchecked and uncut. Widths apply only on reading, so a FontName of 50 characters
// is written whole and comes back as at most 40.
void WriteSettings(ProfileFile& f, const ClockSettings& s, const HotKeySetting& hotKey) {
    f.WriteString(kDisplay, QStringLiteral("Digital"), BoolText(s.Digital));
    f.WriteString(kVoice, QStringLiteral("Play Voice"), BoolText(s.PlayVoice));
    f.WriteInteger(kVoice, QStringLiteral("HowOften"), s.HowOften);
    // The key's spelling has always followed its value; readers match it without regard to case.
    if (hotKey.UseHotKey)
        f.WriteString(kVoice, QStringLiteral("UseHotkey"), BoolText(true));
    else
        f.WriteString(kVoice, QStringLiteral("UseHotKey"), BoolText(false));
    f.WriteString(kVoice, QStringLiteral("HotKey"), QString::number(static_cast<unsigned>(hotKey.HotKey)));
    f.WriteString(kVoice, QStringLiteral("Play Wave"), BoolText(s.PlayWave));
    f.WriteInteger(kVoice, QStringLiteral("BeforeAfter"), s.BeforeAfter);
    f.WriteString(kVoice, QStringLiteral("WaveFile"), s.WaveFile);
    f.WriteString(kOptions, QStringLiteral("Auto Start"), BoolText(s.AutoStart));
    f.WriteString(kOptions, QStringLiteral("Title Bar Clock"), BoolText(s.TitleBarClock));
    f.WriteString(kOptions, QStringLiteral("Title Bar Res"), BoolText(s.TitleBarRes));
    // A value other than 1 is written as "False" and therefore reads back as 2.
    f.WriteString(kOptions, QStringLiteral("All Windows"), BoolText(s.AllWindows == 1));
    f.WriteString(kOptions, QStringLiteral("Show Sec"), BoolText(s.ShowSec));
    f.WriteString(kOptions, QStringLiteral("Stay On Top"), BoolText(s.StayOnTop));
    f.WriteString(kOptions, QStringLiteral("Show Hints"), BoolText(s.ShowHints));
    f.WriteString(kOptions, QStringLiteral("BHints"), BoolText(s.BalloonHints));
    f.WriteString(kFont, QStringLiteral("Style"), s.FontStyle);
    // Colours are stored as whole numbers because ReadColor parses them with StrToInt.
    f.WriteInteger(kFont, QStringLiteral("Color"), s.FontColor);
    f.WriteString(kFont, QStringLiteral("Font Name"), s.FontName);
    f.WriteInteger(kDisplay, QStringLiteral("Color"), s.DisplayColor);
    f.WriteInteger(kDisplay, QStringLiteral("FaceColor"), s.FaceColor);
    f.WriteInteger(kDisplay, QStringLiteral("BevelOuter"), s.BevelOuter);
    f.WriteInteger(kDisplay, QStringLiteral("BevelInner"), s.BevelInner);
    f.WriteInteger(kDisplay, QStringLiteral("BevelWidth"), s.BevelWidth);
    f.WriteInteger(kDisplay, QStringLiteral("BorderWidth"), s.BorderWidth);
    f.WriteString(kDisplay, QStringLiteral("SpeedBar"), BoolText(s.SpeedBar));
    WriteVoiceSettings(f, s.Voice);
}

} // namespace mivora
