// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessiblenames.h"

namespace mivora {
namespace {

bool HasWords(const QString& text) {
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

} // namespace

QString SpokenCaption(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An "&" at the very end has no letter to underline, so it is kept as text.
        const bool mark = caption[i] == QLatin1Char('&') && i + 1 < caption.size();
        if (!mark) {
            out += caption[i];
            continue;
        }
        // "&&" is an ampersand; a lone "&" only underlines the letter after it.
        if (caption[i + 1] == QLatin1Char('&')) {
            out += QLatin1Char('&');
            // Steps over the second "&" so that it can't mark the next letter: "&&&File" gives
            // "&File".
            ++i;
        }
    }
    out = out.simplified();
    // Blanks are already trimmed, so a closing colon is last here; "File :" leaves "File ", hence
    // the final trim.
    while (out.endsWith(QLatin1Char(':')))
        out.chop(1);
    return out.trimmed();
}

QString SpokenControlName(const QString& caption, const QString& hint) {
    const QString spoken = SpokenCaption(caption);
    if (HasWords(spoken))
        return spoken;
    const QString said = hint.simplified();
    if (HasWords(said))
        return said;
    // "$" with an empty hint comes back as "$", which NameFor finds equal to the caption and
    // drops.
    return spoken;
}

} // namespace mivora
