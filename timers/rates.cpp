// SPDX-License-Identifier: GPL-3.0-or-later
#include "rates.h"

#include "alarms/shortstring.h"
#include "base/files.h"

#include <QFile>
#include <QFileInfo>

namespace mivora {
namespace {

// Any 18 digits fit in 64 bits, while some numbers of 19 do not, so toLongLong() below cannot
// overflow.
constexpr int kMaxDigits = 18;
constexpr int kMaxLine = 255;

QString NotANumber(const QString& text) {
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

__int128 PowerOfTen(int n) {
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// ASCII digits with at most one "." among them, and a digit at least: an exact decimal. Nothing
// for anything else, and for more significant digits than a rate keeps.
std::optional<Rate> PlainDecimal(const QString& t) {
    QString whole, fraction;
    bool point = false;
    for (const QChar c : t) {
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            (point ? fraction : whole).append(c);
        else
            return std::nullopt;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.size() + fraction.size() > kMaxDigits)
        return std::nullopt;
    const QString digits = whole + fraction;
    return Rate{digits.isEmpty() ? 0 : digits.toLongLong(), int(fraction.size())};
}

// The text as the locale writes a number: its decimal separator, and its group separator only
// where the locale puts groups (QLocale checks that), brought to a plain decimal.
std::optional<Rate> LocaleDecimal(const QString& t, const QLocale& locale) {
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::RejectGroupSeparator);
    bool ok = false;
    (void)grouped.toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    QString plain = t;
    if (!locale.groupSeparator().isEmpty())
        plain.remove(locale.groupSeparator());
    plain.replace(locale.decimalPoint(), QStringLiteral("."));
    // What QLocale also takes ("1e3", "inf", digits of other scripts) is no rate the user typed.
    return PlainDecimal(plain);
}

bool SameRate(const Rate& a, const Rate& b) {
    // Both are normalised: no zeros at the end of the fraction.
    return a.Units == b.Units && (a.Scale == b.Scale || a.Units == 0);
}

} // namespace

RateReading ReadRate(const QString& text, const QLocale& locale) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) ||
        (!locale.negativeSign().isEmpty() && t.startsWith(locale.negativeSign()))) {
        negative = !t.startsWith(QLatin1Char('+'));
        t.remove(0, t.startsWith(locale.negativeSign()) ? locale.negativeSign().size() : 1);
    }
    const std::optional<Rate> byLocale = LocaleDecimal(t, locale);
    const std::optional<Rate> byPoint = PlainDecimal(t);
    // Two readings that differ leave the user's meaning open: the rate is not guessed.
    if (!byLocale && !byPoint)
        return {std::nullopt, NotANumber(text)};
    if (byLocale && byPoint && !SameRate(*byLocale, *byPoint))
        return {std::nullopt, NotANumber(text)};
    const Rate rate = byLocale ? *byLocale : *byPoint;
    if (negative && !rate.IsZero())
        return {std::nullopt, QStringLiteral("'%1' is not a valid rate: a rate is 0 or more").arg(text)};
    return {rate, QString()};
}

Cents CostOf(const Rate& rate, std::int64_t seconds) {
    // Units / 10^Scale an hour for `seconds`, in hundredths: Units * seconds * 100 / (3600 * 10^Scale).
    const __int128 numerator = __int128(rate.Units) * std::max<std::int64_t>(0, seconds) * 100;
    const __int128 denominator = __int128(3600) * PowerOfTen(rate.Scale);
    // Adds half the denominator to round: rate 1 for 18 seconds gives 1800 / 3600, half a
    // hundredth, and (3600 + 3600) / 7200 = 1.
    return {(2 * numerator + denominator) / (2 * denominator)};
}

QString CostText(Cents cost, const QString& decimalPoint) {
    __int128 whole = cost.Value / 100;
    const int cents = int(cost.Value % 100);
    QString digits;
    // Peels off the digits by hand, since the value may not fit in 64 bits; the body runs once
    // even for 0, giving "$0.00".
    do {
        digits.prepend(QChar(char16_t(u'0' + int(whole % 10))));
        whole /= 10;
    } while (whole > 0);
    return QLatin1Char('$') + digits + decimalPoint +
           QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

bool RememberRate(QStringList& list, const QString& text, bool isZero) {
    // Texts are compared, not values: "45" and "45.0" are two items.
    if (isZero || list.contains(text, Qt::CaseInsensitive))
        return false;
    if (list.size() >= kRatesKept)
        list.removeAt(kRatesKept - 1);
    list.prepend(text);
    return true;
}

QStringList ParseRatesFile(const QByteArray& bytes) {
    QStringList lines;
    qsizetype begin = 0;
    const auto endLine = [&](qsizetype end) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + begin;
        lines.append(DecodeAnsi(data, int(std::min<qsizetype>(end - begin, kMaxLine))));
    };
    qsizetype i = 0;
    for (; i < bytes.size() && bytes[i] != '\0' && bytes[i] != '\x1a'; ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        endLine(i);
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    // After a final line end begin equals i, and no empty line is added.
    if (i > begin) // a last line without its line end
        endLine(i);
    return lines;
}

QByteArray RatesFileBytes(const QStringList& list) {
    QByteArray bytes;
    for (const QString& item : list)
        bytes += EncodeAnsi(item, kMaxLine) + "\r\n";
    return bytes;
}

RatesLoad LoadRates(const QString& path) {
    QFile f(path);
    if (!QFileInfo::exists(path))
        return {{QLatin1String(kNoRate)}, QString(), {}, false};
    const RatesLoad unreadable{
        {QLatin1String(kNoRate)}, QStringLiteral("Cannot open file %1").arg(path), {}, true};
    if (!f.open(QIODevice::ReadOnly))
        return unreadable;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return unreadable;
    // Must stop at the same bytes as ParseRatesFile(), or a save would drop or double some of the
    // file.
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\0' && bytes[end] != '\x1a')
        ++end;
    return {ParseRatesFile(bytes), QString(), bytes.sliced(end), false};
}

QString SaveRates(const QString& path, const QStringList& list, const QByteArray& tail) {
    if (WriteFileAtomically(path, RatesFileBytes(list) + tail) != 0)
        return QStringLiteral("Cannot create file %1").arg(path);
    return QString();
}

} // namespace mivora
