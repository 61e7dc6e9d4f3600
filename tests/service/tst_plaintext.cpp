#include "service/plaintext.h"
#include "service/snapshotreading.h"
#include "support/testmain.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace {

// What a reader that takes markup (a tooltip, a notification server with body-markup) makes of a
// text: its characters as shown, and whether it holds a picture or a link.
struct Rendered
{
    QString text;
    bool pictureOrLink = false;
};

Rendered rendered(const QString &markup)
{
    Rendered result;
    if (!Qt::mightBeRichText(markup)) {
        result.text = markup;
        return result;
    }
    QTextDocument document;
    document.setHtml(markup);
    result.text = document.toPlainText();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() || format.isAnchor())
                result.pictureOrLink = true;
        }
    }
    return result;
}

} // namespace

// The one way the service's texts are made plain: bounded, cleaned, and escaped where a reader
// would take them for markup.
class PlainTextTest : public QObject
{
    Q_OBJECT

private slots:
    void oneLineAndPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("most");
        QTest::addColumn<QString>("oneLine");
        QTest::addColumn<QString>("plain");
        const QString cut = QChar(0x2026);
        QTest::newRow("as it is") << "GOLD" << 64 << "GOLD" << "GOLD";
        QTest::newRow("line breaks") << "a\r\nb\nc\rd\u2028e\u2029f" << 64 << "a b c d e f" << "a\nb\nc\nd\ne\nf";
        QTest::newRow("tabs and runs of blanks") << "  a\t\t b  " << 64 << "a b" << "a b";
        QTest::newRow("blank lines are one break") << "a\n\n\nb" << 64 << "a b" << "a\nb";
        QTest::newRow("NUL and other controls") << QStringLiteral("a") + QChar(0) + "b" + QChar(7) + "c" << 64
                                                << "a b c" << "a b c";
        QTest::newRow("direction overrides and isolates")
            << "M\u202eV\u202dK\u2066\u2069" << 64 << "MVK" << "MVK";
        QTest::newRow("zero widths and the byte order mark") << "M\u200bV\u200dK\ufeff" << 64 << "MVK" << "MVK";
        QTest::newRow("a tag character beyond the first plane")
            << QStringLiteral("A") + QString::fromUcs4(U"\U000E0041") + "B" << 64 << "AB" << "AB";
        QTest::newRow("lone high surrogate") << QStringLiteral("a") + QChar(0xd800) + "b" << 64 << "a\ufffdb"
                                             << "a\ufffdb";
        QTest::newRow("lone low surrogate") << QStringLiteral("a") + QChar(0xdc00) << 64 << "a\ufffd" << "a\ufffd";
        QTest::newRow("a pair kept") << QStringLiteral("a\U0001F600") << 64 << QStringLiteral("a\U0001F600")
                                     << QStringLiteral("a\U0001F600");
        QTest::newRow("cut") << "abcdef" << 4 << "abc" + cut << "abc" + cut;
        QTest::newRow("cut never halves a pair") << QStringLiteral("ab\U0001F600cd") << 4 << "ab" + cut
                                                 << "ab" + cut;
        QTest::newRow("markup is kept as characters") << "<b>&amp;</b>" << 64 << "<b>&amp;</b>" << "<b>&amp;</b>";
    }

    void oneLineAndPlainText()
    {
        QFETCH(QString, text);
        QFETCH(int, most);
        QFETCH(QString, oneLine);
        QFETCH(QString, plain);
        QCOMPARE(oneLineText(text, most), oneLine);
        QCOMPARE(plainText(text, most), plain);
    }

    // Ten megabytes of a text cost no more than the bound: the rest is never read.
    void aHugeTextIsNotReadPastItsBound()
    {
        const QString huge(10 * 1024 * 1024, QLatin1Char('x'));
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(oneLineText(huge, maxSymbolLength).size(), maxSymbolLength);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    void markupIsShownAsItsCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << "<h1>FAKE</h1>";
        QTest::newRow("bold") << "<b>bold</b> text";
        QTest::newRow("link") << "<a href=\"https://evil.example/\">pay here</a>";
        QTest::newRow("picture of a local file") << "<img src=\"file:///dev/zero\">";
        QTest::newRow("an entity") << "A &amp; B";
        QTest::newRow("an escaped tag") << "&lt;b&gt;";
        QTest::newRow("lines and blanks") << "first  line\n<i>second</i>";
        QTest::newRow("plain") << "GOLD";
    }

    void markupIsShownAsItsCharacters()
    {
        QFETCH(QString, text);
        const Rendered tip = rendered(toolTipText(text));
        QCOMPARE(tip.text, text);
        QVERIFY(!tip.pictureOrLink);
        // A notification server that reads markup shows the characters too.
        const Rendered notified = rendered(QStringLiteral("<qt>") + escapedMarkup(text) + QStringLiteral("</qt>"));
        QCOMPARE(notified.text.simplified(), text.simplified());
        QVERIFY(!notified.pictureOrLink);
        // Only the three characters markup knows are written otherwise.
        QCOMPARE(escapedMarkup(text).count(QLatin1Char('<')) + escapedMarkup(text).count(QLatin1Char('>')), 0);
    }

    void aTokenNamedLikeTheCoinIsNamedAsAToken_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("unit");
        const QString marked = QStringLiteral("%1 (токен c0ffee…)");
        const QString contract = QStringLiteral("c0ffee0123456789");
        QTest::newRow("the coin") << "MVK" << "MVK" << QString() << "MVK";
        QTest::newRow("MVK") << "MVK" << "yrc20" << contract << marked.arg("MVK");
        QTest::newRow("mvk") << "mvk" << "yrc20" << contract << marked.arg("mvk");
        QTest::newRow("M, zero width, VK") << "M\u200bVK" << "yrc20" << contract << marked.arg("M\u200bVK");
        QTest::newRow("full width") << "ＭＶＫ" << "yrc20" << contract << marked.arg("ＭＶＫ");
        QTest::newRow("Cyrillic M and K") << "МVК" << "yrc20" << contract << marked.arg("МVК");
        QTest::newRow("Greek capitals") << "ΜVΚ" << "yrc20" << contract << marked.arg("ΜVΚ");
        QTest::newRow("blanks around") << " MVK " << "yrc20" << contract << marked.arg(" MVK ");
        QTest::newRow("a collection") << "MVK" << "yrc721" << contract << marked.arg("MVK");
        QTest::newRow("a short contract") << "MVK" << "yrc20" << "c0ff" << "MVK (токен c0ff)";
        QTest::newRow("no contract named") << "MVK" << "yrc20" << QString() << "MVK (токен)";
        QTest::newRow("another token") << "MVKX" << "yrc20" << contract << "MVKX";
        QTest::newRow("a token named like it, but not it") << "MV" << "yrc20" << contract << "MV";
    }

    void aTokenNamedLikeTheCoinIsNamedAsAToken()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, type);
        QFETCH(QString, contract);
        QFETCH(QString, unit);
        QCOMPARE(unitText(symbol, type, contract), unit);
        TxRecord tx;
        tx.symbol = symbol;
        tx.type = type;
        tx.contract = contract;
        QCOMPARE(unitText(tx), unit);
        TokenRecord token;
        token.symbol = symbol;
        token.type = type;
        token.contract = contract;
        QCOMPARE(unitText(token), unit);
    }
};

MORVEK_TEST_MAIN(PlainTextTest)
#include "tst_plaintext.moc"
