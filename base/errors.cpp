// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/errors.h"
#include "base/profile.h"

#include <algorithm>

namespace mivora {

// The whole text must convert, since ParseWholeNumber reports failure through ok and no fallback
// number is returned. The error quotes the text as it was given.
int StrToInt(const QString& text) {
    bool ok = false;
    const int n = ParseWholeNumber(text, &ok);
    if (!ok)
        throw RunError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

QString WrappableText(const QString& text, int run) {
    QString shown;
    // The floor of 1 keeps a run of 0 from dividing by zero; the sum is only a capacity hint.
    shown.reserve(text.size() + text.size() / std::max(1, run));
    int unbroken = 0;
    for (const QChar c : text) {
        // Where a line may break already.
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QChar(0x200B)) {
            unbroken = 0;
        } else if (unbroken == run) {
            // The break goes in front of the character that would exceed the run, so a run of
            // exactly that length gets none: with run 3, "abcdefg" becomes abc, def, g.
            shown.append(QChar(0x200B));
            unbroken = 0;
        }
        if (!c.isSpace() && c != QLatin1Char('/') && c != QLatin1Char('-') && c != QChar(0x200B))
            ++unbroken;
        shown.append(c);
    }
    return shown;
}

double StrToFloat(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        throw RunError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return d;
}

} // namespace mivora
