// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the voice says, as the clip names it plays in order ("WAVEFILE_3", "WAVEFILE_15"): the time
// on the 12-hour dial and in 24-hour wording, the date, and a timer's reading. Names are spelled
// upper-case; clips are looked up without regard to case.
#include <QDate>
#include <QLocale>
#include <QStringList>

namespace mivora {

// "WAVEFILE_" + key.
[[nodiscard]] QString ClipName(const QString& key);
[[nodiscard]] QString NumberClip(int n);

// 0..20 one clip; 21..99 the tens and then the ones ("twenty one"); the tens alone when the ones
// are 0; 100 and more figure by figure.
[[nodiscard]] QStringList NumberClips(int n);

// The 12-hour announcement. hour: as the tick reads it, 1..12; minute 0..59 with the tick's split
// into tens and ones.
[[nodiscard]] QStringList TimeClips(int hour, int minute, int tens, int ones);
// The 24-hour announcement. hour 0..23, the midnight hour said "zero" ("zero oh five", a clip of
// its own: the clip of 0 says "oh"), so that no two hours of the day sound alike; minutes as on the 12-hour
// dial ("thirteen oh five", "twenty one thirty", "fourteen o'clock").
[[nodiscard]] QStringList TimeClips24(int hour, int minute);
// The weekday, the month and the day as an ordinal: "Sunday, January third".
[[nodiscard]] QStringList DateClips(QDate date);
// A timer's reading: the parts that are not zero, each with its unit ("one hour, twenty minutes,
// five seconds"); "zero seconds" for nothing at all.
[[nodiscard]] QStringList TimerClips(int hours, int minutes, int seconds);

// What the desktop's speech is given: the time as the language writes it ("3:15 PM", "15:15"),
// in 24-hour form when asked even where the language uses the 12-hour clock; the language's long
// date; a timer's reading in figures and the language's words for the units ("1 hour, 20 minutes,
// 5 seconds", "1 Stunde, 20 Minuten"; English words where the language is not known here).
[[nodiscard]] QString SpokenTimeText(QTime time, const QLocale& language, bool hour24);
[[nodiscard]] QString SpokenDateText(QDate date, const QLocale& language);
[[nodiscard]] QString SpokenTimerText(int hours, int minutes, int seconds, const QLocale& language);

// Every clip name a voice pack can carry: the 25 numbers and o'clock of the 12-hour voice first,
// then those the date and the timers use.
[[nodiscard]] const QStringList& AllClipNames();

} // namespace mivora
