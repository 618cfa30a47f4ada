// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/programs.h"

namespace mivora {

// Splits command lines into words and keeps the Programs service that ThePrograms hands out. The
// splitter reads one character at a time under a quote state; both quoted cases end in continue,
// so the code below the switch sees only unquoted characters. The service is a bare pointer that
// is not owned here: an installed object must stay alive until SetPrograms replaces it.
std::optional<QStringList> SplitCommandLine(const QString& line) {
    QStringList words;
    QString word;
    bool inWord = false;
    enum class Quote { None, Single, Double } quote = Quote::None;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        switch (quote) {
        case Quote::Single:
            if (ch == QLatin1Char('\''))
                quote = Quote::None;
            else
                word += ch;
            continue;
        case Quote::Double:
            if (ch == QLatin1Char('"')) {
                quote = Quote::None;
            } else if (ch == QLatin1Char('\\') && i + 1 < line.size() &&
                       QStringLiteral("\"\\$`\n").contains(line[i + 1])) {
                if (line[++i] != QLatin1Char('\n'))
                    word += line[i];
            } else {
                word += ch;
            }
            continue;
        case Quote::None:
            break;
        }
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\n')) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quotes are looked at, so an empty pair still makes a word: a '' b gives
        // three words, the second empty.
        inWord = true;
        if (ch == QLatin1Char('\'')) {
            quote = Quote::Single;
        } else if (ch == QLatin1Char('"')) {
            quote = Quote::Double;
        } else if (ch == QLatin1Char('\\')) {
            // Steps onto the escaped character, so the loop does not take it for a blank or a
            // quote.
            if (++i == line.size())
                return std::nullopt;
            if (line[i] == QLatin1Char('\n'))
                inWord = !word.isEmpty(); // a line continuation joins, it makes no word
            else
                word += line[i];
        } else {
            word += ch;
        }
    }
    if (quote != Quote::None)
        return std::nullopt;
    if (inWord)
        words.append(word);
    return words;
}

namespace {

// Where no window system is installed: nothing can be started, nothing closed.
class NoPrograms final : public Programs {
public:
    // The value is 8, below kFirstInstance, so callers read it as a failed start and not as a
    // handle.
    InstanceHandle Start(const QString&, bool) override { return kStartOutOfMemory; }
    void CloseInstance(InstanceHandle) override {}
    void RunInTerminal(const QString&, const QString&) override {}
};

Programs* g_programs = nullptr;

} // namespace

Programs& ThePrograms() {
    static NoPrograms none;
    return g_programs ? *g_programs : none;
}

void SetPrograms(Programs* programs) {
    g_programs = programs;
}

} // namespace mivora
