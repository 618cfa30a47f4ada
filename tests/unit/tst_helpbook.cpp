// SPDX-License-Identifier: GPL-3.0-or-later
// The help book as a reader meets it: every link leads somewhere, every page is in the contents,
// and the search finds the sections that speak of a word.
#include "help/helpbook.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace mivora;

// Reads the help pages through the same functions that split them into sections and search them,
// and checks that the pages agree with each other. AnchorsOf() and LinksOf() pull the link targets
// and the links out of a page's HTML; the link tests then match the one against the other. The
// search test works on the sections of the whole book and names each section by its first anchor.
class TestHelpBook : public QObject {
    Q_OBJECT
    [[nodiscard]] static QSet<QString> AnchorsOf(const QUrl& page) {
        QSet<QString> anchors;
        for (const HelpSection& s : SectionsOf(page, HelpPageHtml(page)))
            for (const QString& a : s.Anchors)
                anchors << a;
        return anchors;
    }
    [[nodiscard]] static QStringList LinksOf(const QUrl& page) {
        // Finds only addresses in double quotes; group 1 is the address without them. Being
        // static, the pattern is compiled once for all pages.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        QStringList links;
        for (auto it = href.globalMatch(HelpPageHtml(page)); it.hasNext();)
            links << it.next().captured(1);
        return links;
    }

private Q_SLOTS:
    void everyLinkLeadsToAnAnchor() {
        const QList<QUrl> pages = HelpPages();
        // With an empty list the loops below would pass without checking anything.
        QVERIFY(pages.size() >= 7);
        for (const QUrl& page : pages)
            for (const QString& link : LinksOf(page)) {
                // A link may be relative or a bare fragment: "#topic-26" on alarms.html resolves
                // to that page's own address with the fragment added.
                const QUrl target = page.resolved(QUrl(link));
                QVERIFY2(!HelpPageHtml(target).isEmpty(), qPrintable(page.toString() + " -> " + link));
                // A link to a page as a whole fails here; it has to name a section.
                QVERIFY2(target.hasFragment(), qPrintable(page.toString() + " -> " + link));
                QVERIFY2(AnchorsOf(target).contains(target.fragment()),
                         qPrintable(page.toString() + " -> " + link));
            }
    }

    void everyPageIsInTheContents() {
        QSet<QString> linked;
        // The path leaves out the fragment, so a link to any section of a page counts as a link to
        // the page.
        for (const QString& link : LinksOf(HelpContentsUrl()))
            linked << HelpContentsUrl().resolved(QUrl(link)).path();
        // The first page of the list is not checked, so the order of HelpPages() matters here.
        for (const QUrl& page : HelpPages().mid(1))
            QVERIFY2(linked.contains(page.path()), qPrintable(page.toString()));
    }

    void anchorsAreUniqueInTheBook() {
        QSet<QString> seen;
        for (const HelpSection& s : HelpBook())
            for (const QString& a : s.Anchors) {
                QVERIFY2(!seen.contains(a), qPrintable(a));
                seen << a;
            }
        // A topic number leads to its page and anchor; a number without a topic gives an empty
        // URL.
        QCOMPARE(HelpTopicUrl(26), QUrl(QStringLiteral("qrc:/help/alarms.html#topic-26")));
        QVERIFY(HelpTopicUrl(36).isEmpty());
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("among");
        QTest::newRow("titles first") << "count-down"
                                      << "topic-45" << QStringList{"topic-46"};
        QTest::newRow("letter case ignored") << "SHUFFLE"
                                             << "topic-30" << QStringList{"modes"};
        QTest::newRow("every word, anywhere") << "hourly rate"
                                              << "topic-42" << QStringList{"topic-43"};
        QTest::newRow("the option's own spelling") << "baloon"
                                                   << "balloon-hints" << QStringList{"topic-17"};
        QTest::newRow("nothing") << "xylophone"
                                 << "" << QStringList{};
        QTest::newRow("blank") << "  "
                               << "" << QStringList{};
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QString, first);
        QFETCH(QStringList, among);
        const QList<HelpSection> found = SearchHelp(HelpBook(), query);
        // No result compares as an empty string, which is what the "nothing" and "blank" rows
        // expect. Each section found needs at least one anchor, since first() is called on its
        // list.
        QCOMPARE(found.isEmpty() ? QString() : found.first().Anchors.first(), first);
        QStringList anchors;
        for (const HelpSection& s : found)
            anchors << s.Anchors.first();
        // These may stand at any place in the results; only the first hit has a fixed position.
        for (const QString& a : among)
            QVERIFY2(anchors.contains(a), qPrintable(anchors.join(u' ')));
    }
};

QTEST_GUILESS_MAIN(TestHelpBook)
#include "tst_helpbook.moc"
