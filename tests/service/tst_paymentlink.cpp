/*
 * Checks the payment link reader and writer against tables of links and expected outcomes. Qt Test
 * runs a slot once for each row that the slot of the same name ending in _data has added. The
 * reader gets a text and the list of held tokens and answers with a link or with a reason for
 * refusing, and the rows pin both down to the exact wording. The writer is tested against fixed
 * strings and also by reading its output again, so a change to either side shows up here.
 */
#include "service/paymentlink.h"
#include "support/testmain.h"

// Lets a Link travel through the QVariant-based test columns. It has to stand outside the unnamed
// namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(PaymentLink::Link)

namespace {

// Has 34 characters; the rows on length and on damaged addresses are computed from it.
const QString address = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString dgld = QStringLiteral("ZDgLdContract1111111111111111111111");
// The tokens the reader is told the wallet has. Rows that name dgld are accepted because of this
// list, and the decimals rows expect it to allow six.
const QStringList held = {dgld};

// Builds an expected link for the shared address. The braces fill the fields by position, so
// reordering the fields of Link would silently mix up these strings.
PaymentLink::Link linkOf(const QString &amount, const QString &token = QString(),
                         const QString &label = QString(), const QString &message = QString())
{
    return PaymentLink::Link{address, amount, token, label, message};
}

} // namespace

// The one reader of payment links: what it takes from a link, why it refuses one, and that the
// receive page's writer makes links it reads back as written.
class PaymentLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void readsValidLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PaymentLink::Link>("expected");
        // Is 38 characters long: four for the scheme and 34 for the address.
        const QString base = QStringLiteral("mvk:") + address;
        QTest::newRow("bare address") << base << linkOf(QString());
        QTest::newRow("amount") << base + "?amount=1.25" << linkOf("1.25");
        QTest::newRow("amount kept as written") << base + "?amount=001.50" << linkOf("001.50");
        QTest::newRow("eight decimals") << base + "?amount=0.00000001" << linkOf("0.00000001");
        QTest::newRow("no digit before the point") << base + "?amount=.5" << linkOf(".5");
        QTest::newRow("upper-case scheme") << "MVK:" + address + "?amount=2" << linkOf("2");
        QTest::newRow("mixed-case scheme and key") << "Mvk:" + address + "?AMOUNT=2" << linkOf("2");
        QTest::newRow("blanks of a paste around it") << " \t" + base + "?amount=3\n" << linkOf("3");
        QTest::newRow("token, six decimals")
            << base + "?amount=1.123456&token=" + dgld << linkOf("1.123456", dgld);
        QTest::newRow("token without amount") << base + "?token=" + dgld << linkOf(QString(), dgld);
        QTest::newRow("percent-encoded UTF-8")
            << base + "?message=%D0%97%D0%B0%20%D0%BE%D0%B1%D0%B5%D0%B4"
            << linkOf(QString(), QString(), QString(), QStringLiteral("За обед"));
        // A plus is not turned into a space, unlike in web form encoding; a space has to come as
        // %20.
        QTest::newRow("plus is a plus")
            << base + "?label=Anna+Bob" << linkOf(QString(), QString(), QStringLiteral("Anna+Bob"));
        QTest::newRow("escaped ampersand and equals")
            << base + "?message=a%26b%3Dc" << linkOf(QString(), QString(), QString(), QStringLiteral("a&b=c"));
        // Covers a repeated unknown key, a key without a value and a value without a key. None of
        // them stops the amount from being read.
        QTest::newRow("unknown keys ignored, twice too")
            << base + "?x=1&x=2&amount=4&foo&=bar" << linkOf("4");
        QTest::newRow("empty pairs") << base + "?&amount=4&&" << linkOf("4");
        QTest::newRow("fragment dropped") << base + "?amount=4#top" << linkOf("4");
        QTest::newRow("label and message")
            << base + "?label=Shop&message=Order%2017&amount=9"
            << linkOf("9", QString(), QStringLiteral("Shop"), QStringLiteral("Order 17"));
        // The two escaped characters CR and LF together become a single space.
        QTest::newRow("line breaks become one line")
            << base + "?message=one%0D%0Atwo" << linkOf(QString(), QString(), QString(), QStringLiteral("one two"));
        // 150 letters come back as 99 and an ellipsis, 100 characters in all.
        QTest::newRow("long message cut at 100")
            << base + "?message=" + QString(150, QLatin1Char('a'))
            << linkOf(QString(), QString(), QString(), QString(99, QLatin1Char('a')) + QChar(0x2026));
        // 38 for the base, 3 for "?x=" and 1959 letters make exactly 2000, the longest text
        // accepted. The refusal table has the same link with one letter more.
        QTest::newRow("exactly 2000 characters")
            << base + "?x=" + QString(2000 - base.size() - 3, QLatin1Char('y')) << linkOf(QString());
    }

    void readsValidLinks()
    {
        QFETCH(QString, text);
        QFETCH(PaymentLink::Link, expected);
        const PaymentLink::Reading reading = PaymentLink::read(text, held);
        // Prints the reader's reason on failure, so a wrongly refused row explains itself.
        QVERIFY2(reading.accepted, qPrintable(reading.reason));
        QCOMPARE(reading.reason, QString());
        QCOMPARE(reading.link.address, expected.address);
        QCOMPARE(reading.link.amount, expected.amount);
        QCOMPARE(reading.link.token, expected.token);
        QCOMPARE(reading.link.label, expected.label);
        QCOMPARE(reading.link.message, expected.message);
    }

    // The writer and the reader agree: a link read, written again and read once more is the same
    // request, so what the receive page shows is what a send page fills.
    void writtenLinksReadBack_data() { readsValidLinks_data(); }

    void writtenLinksReadBack()
    {
        QFETCH(QString, text);
        const PaymentLink::Reading first = PaymentLink::read(text, held);
        QVERIFY(first.accepted);
        // The result is compared with the first link and not with the row's text, which may differ
        // in case, blanks or unknown keys. A message cut to 100 characters has to pass the second
        // reading without being cut again.
        const QString written = PaymentLink::write(first.link);
        const PaymentLink::Reading second = PaymentLink::read(written, held);
        QVERIFY2(second.accepted, qPrintable(second.reason));
        QVERIFY(second.link == first.link);
        // Writing the reread link must give the same text, so repeated passes change nothing.
        QCOMPARE(PaymentLink::write(second.link), written);
    }

    void writesTheRequest_data()
    {
        QTest::addColumn<PaymentLink::Link>("link");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare address") << linkOf(QString()) << "mvk:" + address;
        // The space is written as %20 and the plus as %2B, so neither depends on how a reader
        // treats a bare plus. The empty token and label are left out.
        QTest::newRow("amount and message")
            << linkOf("1.25", QString(), QString(), QStringLiteral("За обед + чай"))
            << "mvk:" + address + "?amount=1.25&message=%D0%97%D0%B0%20%D0%BE%D0%B1%D0%B5%D0%B4%20%2B%20%D1%87%D0%B0%D0%B9";
        QTest::newRow("every key, in order")
            << linkOf("2", dgld, "a&b", "c=d")
            << "mvk:" + address + "?amount=2&token=" + dgld + "&label=a%26b&message=c%3Dd";
    }

    void writesTheRequest()
    {
        QFETCH(PaymentLink::Link, link);
        QFETCH(QString, written);
        QCOMPARE(PaymentLink::write(link), written);
        // Read with the held list because one row names a token, which would be refused without
        // it.
        const PaymentLink::Reading reading = PaymentLink::read(written, held);
        QVERIFY2(reading.accepted, qPrintable(reading.reason));
        QVERIFY(reading.link == link);
    }

    void refusesWithItsReason_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString base = QStringLiteral("mvk:") + address;
        const QString wrongAmount = QStringLiteral("сумма указана не верно");
        QTest::newRow("another scheme") << "bitcoin:" + address << "это не ссылка mvk:";
        QTest::newRow("a bare address") << address << "это не ссылка mvk:";
        // The last character is swapped for a 0 and the length stays 34, so the refusal rests on
        // the content and not on the length.
        QTest::newRow("an address the send page refuses")
            << "mvk:" + address.left(33) + "0" << "адрес указан не верно";
        QTest::newRow("no address") << "mvk:?amount=1" << "адрес указан не верно";
        QTest::newRow("slashes before the address") << "mvk://" + address << "адрес указан не верно";
        // %5A stands for Z, so decoding would give the good address. The refusal shows that the
        // address part is taken literally.
        QTest::newRow("percent-encoded address") << "mvk:%5A" + address.mid(1) << "адрес указан не верно";
        QTest::newRow("over 2000 characters")
            << base + "?x=" + QString(2001 - base.size() - 3, QLatin1Char('y')) << "ссылка длиннее 2000 символов";
        QTest::newRow("amount twice") << base + "?amount=1&amount=2" << "параметр amount указан дважды";
        // Keys are matched without regard to case, so Amount repeats amount, and the reason names
        // the key in lower case.
        QTest::newRow("amount twice, in two cases") << base + "?amount=1&Amount=1" << "параметр amount указан дважды";
        QTest::newRow("message twice") << base + "?message=a&message=a" << "параметр message указан дважды";
        QTest::newRow("empty amount") << base + "?amount=" << "сумма не указана";
        QTest::newRow("amount without =") << base + "?amount" << "сумма не указана";
        QTest::newRow("comma") << base + "?amount=1,5" << wrongAmount;
        QTest::newRow("minus") << base + "?amount=-1" << wrongAmount;
        QTest::newRow("plus sign") << base + "?amount=+1" << wrongAmount;
        QTest::newRow("exponent") << base + "?amount=1e3" << wrongAmount;
        QTest::newRow("escaped space") << base + "?amount=1%20000" << wrongAmount;
        QTest::newRow("two points") << base + "?amount=1.2.3" << wrongAmount;
        QTest::newRow("only a point") << base + "?amount=." << wrongAmount;
        QTest::newRow("inf") << base + "?amount=inf" << wrongAmount;
        // These bytes are the Arabic-Indic digit one, a digit to Unicode but not to an amount,
        // which takes 0 to 9.
        QTest::newRow("Arabic-Indic digits") << base + "?amount=%D9%A1" << wrongAmount;
        QTest::newRow("zero") << base + "?amount=0.00" << "сумма должна быть больше нуля";
        QTest::newRow("nine decimals of MVK") << base + "?amount=0.000000001" << "в сумме больше 8 знаков после точки";
        // Seven decimals would pass for MVK, which allows eight. As the token comes after the
        // amount here, the decimals can be judged only once the whole query is read.
        QTest::newRow("seven decimals of a token")
            << base + "?amount=0.0000001&token=" + dgld << "в сумме больше 6 знаков после точки";
        QTest::newRow("token given before the amount")
            << base + "?token=" + dgld + "&amount=1.1234567" << "в сумме больше 6 знаков после точки";
        QTest::newRow("token not held") << base + "?token=Zother" << "токена Zother нет в кошельке";
        // Token names are compared with case, unlike the keys.
        QTest::newRow("token of another case") << base + "?token=" + dgld.toLower()
                                               << "токена " + dgld.toLower() + " нет в кошельке";
        // An empty token is not the same as none: it is looked up and refused, and its empty name
        // leaves two spaces in the reason.
        QTest::newRow("empty token") << base + "?token=" << "токена  нет в кошельке";
        // Unknown keys are normally ignored, but one that starts with req- refuses the whole link,
        // even with a good amount beside it.
        QTest::newRow("a requirement") << base + "?req-fee=1&amount=1" << "ссылка требует неизвестного условия req-fee";
        QTest::newRow("a requirement in capitals") << base + "?REQ-X=1" << "ссылка требует неизвестного условия req-x";
        QTest::newRow("broken escape") << base + "?message=%2" << "неверная кодировка параметра message";
        QTest::newRow("escape not hex") << base + "?label=%zz" << "неверная кодировка параметра label";
        // C3 opens a two-byte UTF-8 sequence, and 28 cannot continue it.
        QTest::newRow("bytes that are no UTF-8") << base + "?message=%C3%28" << "неверная кодировка параметра message";
        // The key is named by 40 characters at most: "req-", 35 letters and the ellipsis.
        QTest::newRow("a long key named short")
            << base + "?req-" + QString(300, QLatin1Char('k'))
            << "ссылка требует неизвестного условия req-" + QString(35, QLatin1Char('k')) + QChar(0x2026);
    }

    void refusesWithItsReason()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const PaymentLink::Reading reading = PaymentLink::read(text, held);
        QVERIFY(!reading.accepted);
        QCOMPARE(reading.reason, reason);
        // A refused reading must carry an empty link, so no part of a bad request can be used by
        // mistake.
        QVERIFY(reading.link == PaymentLink::Link());
        // The flag has to be set exactly for the rows refused over a token that is not held,
        // recognised here by how their reason begins.
        QCOMPARE(reading.unheldToken, reason.startsWith(QStringLiteral("токена ")));
    }

    void refusalIsOneBoundedLine()
    {
        // The reason is longer than the limit checked below and has a second line, so both the
        // cutting and the joining are tested.
        const QString text = PaymentLink::refusedText(QString(500, QLatin1Char('r')) + "\nsecond");
        QVERIFY(text.startsWith(QStringLiteral("Ссылка на оплату не распознана: ")));
        QVERIFY(!text.contains(QLatin1Char('\n')));
        QVERIFY(text.size() < 250);
    }

    // Only the scheme and its colon count, with blanks before it and its case ignored. "mvk:x"
    // looks like a link although the reader would refuse its address.
    void looksLikeLinkByTheSchemeOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("looks");
        QTest::newRow("link") << "mvk:x" << true;
        QTest::newRow("capitals, blanks") << "  MVK:" << true;
        QTest::newRow("address") << address << false;
        QTest::newRow("scheme without colon") << "mvk" << false;
        QTest::newRow("empty") << "" << false;
    }

    void looksLikeLinkByTheSchemeOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, looks);
        QCOMPARE(PaymentLink::looksLikeLink(text), looks);
    }
};

// A class with Q_OBJECT that is declared in a source file needs its moc output included in that
// file, hence the line below.
MORVEK_TEST_MAIN(PaymentLinkTest)
#include "tst_paymentlink.moc"
