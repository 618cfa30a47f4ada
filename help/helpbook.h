// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help book as text: its pages (HTML in resources/help), the sections each heading starts,
// where a topic number's anchor ("topic-26") lies, and a search over the whole book.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace mivora {

struct HelpSection {
    QUrl Page;           // qrc:/help/alarms.html
    QStringList Anchors; // those of its heading; the first names the section
    QString Title;       // the heading's text
    QString Text;        // the heading and everything up to the next heading, as plain text
    [[nodiscard]] QUrl Url() const;
};

// The book's contents page.
[[nodiscard]] QUrl HelpContentsUrl();
// Every page of the book, contents first.
[[nodiscard]] QList<QUrl> HelpPages();
// The HTML of a page; empty when the book has no such page.
[[nodiscard]] QString HelpPageHtml(const QUrl& page);
// The sections of one page's HTML, in order.
[[nodiscard]] QList<HelpSection> SectionsOf(const QUrl& page, const QString& html);
// Every section of the book, read once.
[[nodiscard]] const QList<HelpSection>& HelpBook();
// The page and anchor of a topic number; empty when no page has it.
[[nodiscard]] QUrl HelpTopicUrl(int topic);
// The sections that hold every word of the query, letter case ignored; those whose title holds
// them come first. An empty query finds nothing, and the contents page is not searched.
[[nodiscard]] QList<HelpSection> SearchHelp(const QList<HelpSection>& book, const QString& query);

} // namespace mivora
