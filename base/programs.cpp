#include "programs.h"

namespace mivora {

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
        inWord = true;
        if (ch == QLatin1Char('\'')) {
            quote = Quote::Single;
        } else if (ch == QLatin1Char('"')) {
            quote = Quote::Double;
        } else if (ch == QLatin1Char('\\')) {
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
Programs* g_programs = nullptr;
} // namespace

Programs& ThePrograms() {
    static const std::unique_ptr<Programs> real = NewSystemPrograms();
    return g_programs ? *g_programs : *real;
}

void SetPrograms(Programs* programs) {
    g_programs = programs;
}

} // namespace mivora
