// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helpbook.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace mivora {
namespace {

// Reads the help pages from the program's resources and cuts them into sections at their h1 and h2
// headings, with regular expressions and no HTML parser. HelpBook does this for the whole book at
// its first call and keeps the list for the rest of the run. Topic lookup walks that shared list,
// while the search walks the list its caller passes in.
const QString kBookDir = QStringLiteral(":/help");

// Tags go before entities are decoded, so an escaped "&lt;b&gt;" survives as text. "&amp;" is
// decoded last: "&amp;lt;" ends as "&lt;", where the other order would make it "<".
QString PlainText(QString html) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    html.replace(tag, QStringLiteral(" "));
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html.replace(space, QStringLiteral(" ")).trimmed();
}

} // namespace

QUrl HelpSection::Url() const {
    QUrl u = Page;
    if (!Anchors.isEmpty())
        u.setFragment(Anchors.first());
    return u;
}

QUrl HelpContentsUrl() {
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}

QList<QUrl> HelpPages() {
    QList<QUrl> pages{HelpContentsUrl()};
    const QStringList files = QDir(kBookDir).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        if (f != QLatin1String("index.html"))
            pages << QUrl(QStringLiteral("qrc:/help/") + f);
    return pages;
}

QString HelpPageHtml(const QUrl& page) {
    // The address qrc:/help/alarms.html has the path /help/alarms.html; the colon in front makes
    // it a resource name QFile can open.
    QFile f(QLatin1Char(':') + page.path());
    if (page.scheme() != QLatin1String("qrc") || !f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QList<HelpSection> SectionsOf(const QUrl& page, const QString& html) {
    static const QRegularExpression heading(QStringLiteral("<h[12][^>]*>(.*?)</h[12]>"),
                                            QRegularExpression::DotMatchesEverythingOption |
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anchor(QStringLiteral("<a\\s+name=\"([^\"]+)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<HelpSection> sections;
    QList<qsizetype> starts;
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        HelpSection s;
        s.Page = page;
        // Only anchors inside the heading element count; one placed before it or in the body is
        // not collected.
        for (auto a = anchor.globalMatch(m.captured(1)); a.hasNext();)
            s.Anchors << a.next().captured(1);
        s.Title = PlainText(m.captured(1));
        sections << s;
        starts << m.capturedStart();
    }
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // Headings at 10 and 50 in a page of 80 characters give the ranges 10 to 50 and 50 to 80.
        // Anything before the first heading falls in no section.
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : html.size();
        sections[i].Text = PlainText(html.mid(starts[i], end - starts[i]));
    }
    // A heading without an anchor cannot be opened at: what it says belongs to the section before.
    QList<HelpSection> anchored;
    for (const HelpSection& s : sections) {
        if (s.Anchors.isEmpty() && !anchored.isEmpty())
            anchored.last().Text += QLatin1Char(' ') + s.Text;
        else
            anchored << s;
    }
    return anchored;
}

const QList<HelpSection>& HelpBook() {
    static const QList<HelpSection> book = [] {
        QList<HelpSection> all;
        for (const QUrl& page : HelpPages())
            all << SectionsOf(page, HelpPageHtml(page));
        return all;
    }();
    return book;
}

QUrl HelpTopicUrl(int topic) {
    const QString name = QStringLiteral("topic-%1").arg(topic);
    // Whole names are compared, so topic-2 does not match topic-26. If two sections share a name,
    // the first in book order wins.
    for (const HelpSection& s : HelpBook())
        if (s.Anchors.contains(name)) {
            QUrl u = s.Page;
            u.setFragment(name);
            return u;
        }
    return {};
}

QList<HelpSection> SearchHelp(const QList<HelpSection>& book, const QString& query) {
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // Words match as parts of longer ones: "arm" finds "Alarm".
    auto holds = [&words](const QString& text) {
        for (const QString& w : words)
            if (!text.contains(w, Qt::CaseInsensitive))
                return false;
        return true;
    };
    QList<HelpSection> inTitle, inText;
    for (const HelpSection& s : book) {
        // The contents only repeat the titles of the pages they lead to.
        if (s.Anchors.isEmpty() || s.Page == HelpContentsUrl())
            continue;
        if (holds(s.Title))
            inTitle << s;
        else if (holds(s.Text))
            inText << s;
    }
    return inTitle + inText;
}

} // namespace mivora
