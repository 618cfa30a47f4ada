// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/phrases.h"

namespace mivora {

namespace {

// Turns times, dates and timer readings into either a list of clip names to play in order or a
// text for a speech engine. The clip side builds up from ClipName through the number and ordinal
// helpers to the announcements, and no call depends on an earlier one. AllClipNames lists the
// names a voice folder is searched for, so a new word used by an announcement has to be added
// there too. The text side leaves the wording to QLocale, apart from the timer's units, which come
// from a table here.
const char* const kWeekdays[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                 "FRIDAY", "SATURDAY", "SUNDAY"};
const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// The last digit picks the suffix, except that 11 to 13 take TH: 3 gives "3RD", 13 gives "13TH".
QString OrdinalKey(int n) {
    const int last = n % 10;
    const bool teen = n % 100 >= 11 && n % 100 <= 13;
    const char* suffix = teen ? "TH" : last == 1 ? "ST" : last == 2 ? "ND" : last == 3 ? "RD" : "TH";
    return QString::number(n) + QLatin1String(suffix);
}

// 1..20 and 30 have a clip of their own; 21..29 and 31 are "twenty" or "thirty" and an ordinal.
QStringList OrdinalClips(int n) {
    // The second test is there for 30, which would otherwise become the clip of 30 followed by
    // "0TH". 23 passes both tests and gives the clip of 20 and then "3RD".
    if (n <= 20 || n % 10 == 0)
        return {ClipName(OrdinalKey(n))};
    return {NumberClip(n / 10 * 10), ClipName(OrdinalKey(n % 10))};
}

// Zero adds nothing, not even the unit, so TimerClips can tell an all-zero reading by its empty
// list. The singular is for exactly 1.
void Unit(QStringList& out, int n, const char* one, const char* many) {
    if (n == 0)
        return;
    out += NumberClips(n);
    out += ClipName(QLatin1String(n == 1 ? one : many));
}

} // namespace

QString ClipName(const QString& key) {
    return QStringLiteral("WAVEFILE_") + key;
}

QString NumberClip(int n) {
    return ClipName(QString::number(n));
}

QStringList NumberClips(int n) {
    if (n >= 100) {
        // No clip for a hundred: a long count is said figure by figure.
        QStringList out;
        // 105 gives the clips of 1, 0 and 5.
        for (QChar c : QString::number(n))
            out += NumberClip(c.digitValue());
        return out;
    }
    if (n <= 20)
        return {NumberClip(n)};
    // Integer division drops the ones: 47 gives 40 here and 7 below.
    QStringList out{NumberClip(n / 10 * 10)};
    if (n % 10 != 0)
        out += NumberClip(n % 10);
    return out;
}

// tens and ones are used as clip numbers just as they come: 45 has to arrive as 40 and 5, and 15
// as 0 and 15 to be said with one clip.
QStringList TimeClips(int hour, int minute, int tens, int ones) {
    QStringList out{NumberClip(hour)};
    if (minute == 0) {
        out += ClipName(QStringLiteral("OCLOCK"));
    } else if (minute < 10) {
        out += NumberClip(0);
        out += NumberClip(ones);
    } else {
        if (tens != 0)
            out += NumberClip(tens);
        if (ones != 0)
            out += NumberClip(ones);
    }
    return out;
}

// Splits the minute itself, unlike TimeClips: 21:30 gives the clips of 20, 1 and 30, and 0:05
// gives ZERO, 0 and 5.
QStringList TimeClips24(int hour, int minute) {
    // The clip of 0 says "oh", as in "one oh five": the midnight hour has a "zero" of its own.
    QStringList out = hour == 0 ? QStringList{ClipName(QStringLiteral("ZERO"))} : NumberClips(hour);
    if (minute == 0)
        out += ClipName(QStringLiteral("OCLOCK"));
    else if (minute < 10)
        out << NumberClip(0) << NumberClip(minute);
    else
        out += NumberClips(minute);
    return out;
}

QStringList DateClips(QDate date) {
    // An invalid date has weekday and month 0, which would index the tables below at -1.
    if (!date.isValid())
        return {};
    // QDate counts weekdays from 1 for Monday and months from 1, so both tables must keep their
    // order.
    QStringList out{ClipName(QLatin1String(kWeekdays[date.dayOfWeek() - 1])),
                    ClipName(QLatin1String(kMonths[date.month() - 1]))};
    out += OrdinalClips(date.day());
    return out;
}

QStringList TimerClips(int hours, int minutes, int seconds) {
    QStringList out;
    Unit(out, hours, "HOUR", "HOURS");
    Unit(out, minutes, "MINUTE", "MINUTES");
    Unit(out, seconds, "SECOND", "SECONDS");
    if (out.isEmpty())
        out << ClipName(QStringLiteral("ZERO")) << ClipName(QStringLiteral("SECONDS"));
    return out;
}

QString SpokenTimeText(QTime time, const QLocale& language, bool hour24) {
    QString format = language.timeFormat(QLocale::ShortFormat);
    // An AM/PM marker in the format shows a 12-hour clock. Only then is the format replaced; a
    // language that already writes 24 hours keeps its own form.
    if (hour24 && format.contains(QLatin1String("ap"), Qt::CaseInsensitive))
        format = QStringLiteral("H:mm");
    return language.toString(QTime(time.hour(), time.minute()), format);
}

QString SpokenDateText(QDate date, const QLocale& language) {
    return language.toString(date, QLocale::LongFormat);
}

namespace {

// The units in the languages the desktop's speech is most often set to; English for the others.
struct UnitWords {
    QLocale::Language language;
    // Singular and plural sit side by side because SpokenTimerText computes the index from the
    // unit and the count.
    const char* words[6]; // hour, hours, minute, minutes, second, seconds
};
// English must stay first: UnitWordsOf falls back to entry 0.
constexpr UnitWords kUnitWords[] = {
    {QLocale::English, {"hour", "hours", "minute", "minutes", "second", "seconds"}},
    {QLocale::German, {"Stunde", "Stunden", "Minute", "Minuten", "Sekunde", "Sekunden"}},
    {QLocale::French, {"heure", "heures", "minute", "minutes", "seconde", "secondes"}},
    {QLocale::Spanish, {"hora", "horas", "minuto", "minutos", "segundo", "segundos"}},
    {QLocale::Italian, {"ora", "ore", "minuto", "minuti", "secondo", "secondi"}},
    {QLocale::Dutch, {"uur", "uur", "minuut", "minuten", "seconde", "seconden"}},
    {QLocale::Portuguese, {"hora", "horas", "minuto", "minutos", "segundo", "segundos"}},
    {QLocale::Swedish, {"timme", "timmar", "minut", "minuter", "sekund", "sekunder"}},
    {QLocale::Danish, {"time", "timer", "minut", "minutter", "sekund", "sekunder"}},
    {QLocale::NorwegianBokmal, {"time", "timer", "minutt", "minutter", "sekund", "sekunder"}},
    // A figure takes the singular in these.
    {QLocale::Turkish, {"saat", "saat", "dakika", "dakika", "saniye", "saniye"}},
    {QLocale::Hungarian, {"óra", "óra", "perc", "perc", "másodperc", "másodperc"}},
};

// Compares the language alone, so "de_AT" and "de_DE" share the German row.
const UnitWords& UnitWordsOf(const QLocale& language) {
    for (const UnitWords& u : kUnitWords)
        if (u.language == language.language())
            return u;
    return kUnitWords[0];
}

} // namespace

QString SpokenTimerText(int hours, int minutes, int seconds, const QLocale& language) {
    const UnitWords& u = UnitWordsOf(language);
    QStringList parts;
    // For 2 minutes the unit is 1 and the index 1 * 2 + 1 = 3, "minutes"; for 1 minute it is 2,
    // "minute".
    auto part = [&](int n, int unit) {
        if (n != 0)
            parts += language.toString(n) + u' ' + QString::fromUtf8(u.words[unit * 2 + (n == 1 ? 0 : 1)]);
    };
    part(hours, 0);
    part(minutes, 1);
    part(seconds, 2);
    return parts.isEmpty() ? language.toString(0) + u' ' + QString::fromUtf8(u.words[5])
                           : parts.join(QStringLiteral(", "));
}

const QStringList& AllClipNames() {
    // Built at the first call and kept, so the returned reference stays good for later callers.
    static const QStringList names = [] {
        QStringList n;
        for (int i = 0; i <= 20; ++i)
            n += NumberClip(i);
        // Numbers such as 21 or 47 get no name of their own, since NumberClips puts them together
        // from two clips.
        n << NumberClip(30) << NumberClip(40) << NumberClip(50) << ClipName(QStringLiteral("OCLOCK"))
          << ClipName(QStringLiteral("ZERO"));
        for (const char* d : kWeekdays)
            n += ClipName(QLatin1String(d));
        for (const char* m : kMonths)
            n += ClipName(QLatin1String(m));
        for (int i = 1; i <= 20; ++i)
            n += ClipName(OrdinalKey(i));
        n += ClipName(OrdinalKey(30));
        for (const char* u : {"HOUR", "HOURS", "MINUTE", "MINUTES", "SECOND", "SECONDS"})
            n += ClipName(QLatin1String(u));
        return n;
    }();
    return names;
}

} // namespace mivora
