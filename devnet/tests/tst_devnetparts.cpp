// The devnet's building blocks on their own: key texts, phrases, form bodies, amounts and pictures,
// and the settings file that points a demo wallet at it.

#include "formbody.h"
#include "keys.h"
#include "pictures.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// A slot whose name ends in _data is no test: QtTest calls it to fill a table, then runs the slot
// of the same name once for each row. Names and types given to addColumn must match those in
// QFETCH, which asserts otherwise.
class TestDevnetParts : public QObject
{
    Q_OBJECT

private slots:
    void base58MatchesKnownEncodings_data();
    void base58MatchesKnownEncodings();
    void keysHaveTheWalletsShapes();
    void privateKeyRejectsWhatWasNotIssued_data();
    void privateKeyRejectsWhatWasNotIssued();
    void checkedAddressRejectsWhatWasNotIssued_data();
    void checkedAddressRejectsWhatWasNotIssued();
    void mnemonicMatchesBip39Vectors_data();
    void mnemonicMatchesBip39Vectors();
    void mnemonicToleratesHowPeopleType();
    void mnemonicRejectsBadPhrases_data();
    void mnemonicRejectsBadPhrases();
    void formBodyDecodesPercentAndPlus();
    void formBodyRejectsPairWithoutEquals();
    void amountParsing_data();
    void amountParsing();
    void picturesComeInThreeShapes();
    void demoSettingsAreTheOwnersAlone();
};

namespace {

// The count includes the last word: 24 with "abandon" and "art" gives 23 times "abandon" and then
// "art".
QString words(const QString &word, int count, const QString &last)
{
    QStringList list;
    for (int i = 0; i < count - 1; ++i)
        list.append(word);
    list.append(last);
    return list.join(QLatin1Char(' '));
}

// The phrase for 32 zero bytes. Their 256 bits and 8 checksum bits make 24 groups of 11; the first
// 23 are zero and so name word 0, "abandon". The last group holds three zero bits and the
// checksum, which gives "art".
QString zeroPhrase()
{
    return words(QStringLiteral("abandon"), 24, QStringLiteral("art"));
}

}   // namespace

void TestDevnetParts::base58MatchesKnownEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QByteArray("Hello World!") << QStringLiteral("2NEpo7TZRRrLZSi2U");
    // The length 3 has to be given, as a literal alone would end at its first zero byte. Two zero
    // bytes become two ones and the value 1 becomes the digit 2, hence 112.
    QTest::newRow("leading zero bytes become ones") << QByteArray("\0\0\x01", 3) << QStringLiteral("112");
    // Empty input is valid both ways: it encodes to an empty text, and decoding that text must
    // report success.
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestDevnetParts::base58MatchesKnownEncodings()
{
    // Both directions are held against a fixed text, so an encoder and a decoder that agree on the
    // same mistake do not pass.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Keys::base58Encode(bytes), text);
    QByteArray decoded;
    QVERIFY(Keys::base58Decode(text, &decoded));
    QCOMPARE(decoded, bytes);
}

void TestDevnetParts::keysHaveTheWalletsShapes()
{
    // The wallet's import check and its recipient check: whatever the devnet issues must pass them.
    const QRegularExpression keyPattern(QStringLiteral("^()[a-zA-HJ-NP-Z0-9]{52}$"));
    // The pattern fixes only the shape. It lets through 0 and small l, which base58 lacks, so the
    // loop also asks isCheckedAddress(), which goes by the content.
    const QRegularExpression addressPattern(QStringLiteral("^(Z)[a-zA-HJ-NP-Z0-9]{33}$"));
    // The length of a base58 text can vary with the number it encodes, so one key would prove
    // little. Each of the 200 goes from secret to key text and back, and must lead to the same
    // address again.
    for (int i = 0; i < 200; ++i) {
        const QByteArray secret = Keys::randomSecret();
        const QString key = Keys::privateKeyText(secret);
        const QString address = Keys::addressOf(secret);
        QVERIFY2(keyPattern.match(key).hasMatch(), qPrintable(key));
        QVERIFY2(addressPattern.match(address).hasMatch(), qPrintable(address));
        QVERIFY(Keys::isAddress(address));
        QVERIFY(Keys::isCheckedAddress(address));
        QByteArray back;
        QVERIFY(Keys::secretFromPrivateKey(key, &back));
        QCOMPARE(back, secret);
        QCOMPARE(Keys::addressOf(back), address);
    }
    // Catches a generator that repeats itself and an address that does not depend on the secret.
    QVERIFY(Keys::addressOf(Keys::randomSecret()) != Keys::addressOf(Keys::randomSecret()));
}

void TestDevnetParts::privateKeyRejectsWhatWasNotIssued_data()
{
    QTest::addColumn<QString>("text");
    // A fixed secret keeps the rows the same from run to run; a random one could make a failure
    // hard to repeat.
    const QString good = Keys::privateKeyText(QByteArray(32, '\x11'));
    QString changed = good;
    // Picks "b" where an "a" already stands, so that the text really differs. Both letters belong
    // to base58, which leaves the checksum to notice.
    changed[20] = changed.at(20) == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    QTest::newRow("one character changed") << changed;
    QTest::newRow("one character short") << good.left(51);
    QTest::newRow("trailing blank") << good + QLatin1Char(' ');
    // Keeps the length at 52, so the row cannot be refused for being short: the 0 itself has to be
    // noticed.
    QTest::newRow("not base58") << good.left(51) + QLatin1Char('0');
    // The right length and checksum, but an address payload, not a key one.
    QTest::newRow("wrong version") << Keys::base58CheckEncode(QByteArray(1, '\x81') + QByteArray(32, '\x11')
                                                              + '\x01');
    QTest::newRow("empty") << QString();
}

void TestDevnetParts::privateKeyRejectsWhatWasNotIssued()
{
    QFETCH(QString, text);
    QByteArray secret;
    QVERIFY(!Keys::secretFromPrivateKey(text, &secret));
}

void TestDevnetParts::checkedAddressRejectsWhatWasNotIssued_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");
    const QString good = Keys::addressOf(QByteArray(32, '\x11'));
    QString changed = good;
    changed[20] = changed.at(20) == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    QString zero = good;
    // The wallet's own pattern accepts a 0 here, so the shape alone would not turn this text away.
    zero[20] = QLatin1Char('0');
    QTest::newRow("issued") << good << true;
    QTest::newRow("one character changed") << changed << false;
    QTest::newRow("a 0, outside base58") << zero << false;
    // An issued address has 34 characters, so this drops just the last one.
    QTest::newRow("one character short") << good.left(33) << false;
    // Base58Check and "Z" in front, but another version (0x51 also encodes so) or length.
    QTest::newRow("wrong version") << Keys::base58CheckEncode(QByteArray(1, '\x51') + QByteArray(20, '\x11'))
                                   << false;
    // A genuine key text, issued by the same code, still must not pass as an address.
    QTest::newRow("key payload") << Keys::privateKeyText(QByteArray(32, '\x11')) << false;
    QTest::newRow("empty") << QString() << false;
}

void TestDevnetParts::checkedAddressRejectsWhatWasNotIssued()
{
    QFETCH(QString, text);
    QFETCH(bool, checked);
    QCOMPARE(Keys::isCheckedAddress(text), checked);
}

void TestDevnetParts::mnemonicMatchesBip39Vectors_data()
{
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("zeros") << QByteArray(32, '\0') << zeroPhrase();
    // Eight words of 11 bits cover exactly 11 bytes, so a secret of one repeated byte repeats its
    // words in groups of eight. Only the last word breaks the pattern, because it carries the
    // checksum.
    QTest::newRow("0x7f") << QByteArray(32, '\x7f')
                          << QStringLiteral(
                                 "legal winner thank year wave sausage worth useful legal winner thank "
                                 "year wave sausage worth useful legal winner thank year wave sausage "
                                 "worth title");
    QTest::newRow("0x80") << QByteArray(32, '\x80')
                          << QStringLiteral(
                                 "letter advice cage absurd amount doctor acoustic avoid letter advice "
                                 "cage absurd amount doctor acoustic avoid letter advice cage absurd "
                                 "amount doctor acoustic bless");
    // With all bits set, the first 23 groups are 2047, the last word of the list; the checksum
    // makes the 24th another word.
    QTest::newRow("0xff") << QByteArray(32, '\xff')
                          << words(QStringLiteral("zoo"), 24, QStringLiteral("vote"));
}

void TestDevnetParts::mnemonicMatchesBip39Vectors()
{
    QFETCH(QByteArray, secret);
    QFETCH(QString, phrase);
    QCOMPARE(Keys::mnemonicOf(secret), phrase);
    QByteArray back;
    QVERIFY(Keys::secretFromMnemonic(phrase, &back));
    QCOMPARE(back, secret);
}

void TestDevnetParts::mnemonicToleratesHowPeopleType()
{
    // The wallet passes the phrase on as typed: line breaks, runs of blanks, a capital at the start.
    QString typed = zeroPhrase();
    // Puts two blanks in front of the phrase and turns its first letter into a capital.
    typed.replace(0, 1, QStringLiteral("  A"));
    // The capital word no longer matches, which leaves 22 small ones. They are replaced in 11
    // pairs, each now split by a line break and a blank, with single blanks between the pairs.
    typed.replace(QStringLiteral("abandon abandon"), QStringLiteral("abandon\n abandon"));
    typed.append(QStringLiteral("\n"));
    QByteArray secret;
    QVERIFY(Keys::secretFromMnemonic(typed, &secret));
    QCOMPARE(secret, QByteArray(32, '\0'));
}

void TestDevnetParts::mnemonicRejectsBadPhrases_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::newRow("23 words") << words(QStringLiteral("abandon"), 23, QStringLiteral("art"));
    QTest::newRow("25 words") << words(QStringLiteral("abandon"), 25, QStringLiteral("art"));
    QTest::newRow("word not in the list") << words(QStringLiteral("abandon"), 24, QStringLiteral("artt"));
    // All 24 words are in the list and the count is right; only the checksum in the last word is
    // wrong, where "art" would be right.
    QTest::newRow("bad checksum") << words(QStringLiteral("abandon"), 24, QStringLiteral("abandon"));
    // Turning "+" into a blank is the form parser's work. Here the plus signs stay, and the phrase
    // is one long unknown word.
    QTest::newRow("joined by plus signs") << zeroPhrase().replace(QLatin1Char(' '), QLatin1Char('+'));
    QTest::newRow("empty") << QString();
}

void TestDevnetParts::mnemonicRejectsBadPhrases()
{
    QFETCH(QString, phrase);
    QByteArray secret;
    QVERIFY(!Keys::secretFromMnemonic(phrase, &secret));
}

void TestDevnetParts::formBodyDecodesPercentAndPlus()
{
    // The body has to be split at "&" and "=" before it is decoded: %26 and %3D would otherwise
    // cut the phrase in two. A bare "+" becomes a blank, while %2B stays a plus.
    QHash<QString, QString> fields;
    QVERIFY(
        FormBody::parse("mnemonic=one two+three%26four%3Dfive%25%0Asix%2Bseven&amount=1.5&amount=2&empty=&a+b=c",
                        &fields));
    QCOMPARE(fields.value(QStringLiteral("mnemonic")), QStringLiteral("one two three&four=five%\nsix+seven"));
    // Where a name comes twice, the first value counts: 1.5, not the later 2.
    QCOMPARE(fields.value(QStringLiteral("amount")), QStringLiteral("1.5"));
    // An empty value is still a field, which callers can tell from a missing one.
    QVERIFY(fields.contains(QStringLiteral("empty")));
    QCOMPARE(fields.value(QStringLiteral("empty")), QString());
    QCOMPARE(fields.value(QStringLiteral("a b")), QStringLiteral("c"));
    // Five pairs but four names, as the amount is there twice.
    QCOMPARE(fields.size(), 4);
}

void TestDevnetParts::formBodyRejectsPairWithoutEquals()
{
    QHash<QString, QString> fields;
    // One bad pair refuses the whole body, although the pair before it is well formed.
    QVERIFY(!FormBody::parse("address=Z1&garbage", &fields));
}

void TestDevnetParts::amountParsing_data()
{
    // The units are the text times ten to the power of the decimals, worked out as an integer:
    // "1.50000000" with 8 decimals is 150000000.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");

    QTest::newRow("coin as the wallet sends it")
        << QStringLiteral("1.50000000") << 8 << true << qint64(150000000);
    QTest::newRow("one satoshi") << QStringLiteral("0.00000001") << 8 << true << qint64(1);
    QTest::newRow("whole number") << QStringLiteral("3") << 8 << true << qint64(300000000);
    // The text may have more decimals than the token as long as the extra ones are zeros: 1.230000
    // with 2 decimals is 123.
    QTest::newRow("token with trailing zeros") << QStringLiteral("1.230000") << 2 << true << qint64(123);
    QTest::newRow("NFT id") << QStringLiteral("17.000000") << 0 << true << qint64(17);
    QTest::newRow("zero parses; callers refuse it") << QStringLiteral("0.00000000") << 8 << true << qint64(0);

    // The third decimal is a 4, so taking only two would lose part of the amount. It is refused,
    // not rounded.
    QTest::newRow("more decimals than the token has")
        << QStringLiteral("1.234000") << 2 << false << qint64(0);
    QTest::newRow("fractional NFT id") << QStringLiteral("17.500000") << 0 << false << qint64(0);
    QTest::newRow("negative") << QStringLiteral("-1.00000000") << 8 << false << qint64(0);
    QTest::newRow("plus sign") << QStringLiteral("+1") << 8 << false << qint64(0);
    QTest::newRow("exponent") << QStringLiteral("1e3") << 8 << false << qint64(0);
    QTest::newRow("comma") << QStringLiteral("1,5") << 8 << false << qint64(0);
    QTest::newRow("blank") << QStringLiteral(" 1") << 8 << false << qint64(0);
    QTest::newRow("letters") << QStringLiteral("abc") << 8 << false << qint64(0);
    QTest::newRow("two points") << QStringLiteral("1.2.3") << 8 << false << qint64(0);
    QTest::newRow("no whole part") << QStringLiteral(".5") << 8 << false << qint64(0);
    QTest::newRow("no fraction after point") << QStringLiteral("5.") << 8 << false << qint64(0);
    QTest::newRow("empty") << QStringLiteral("") << 8 << false << qint64(0);
    // Times 10^8 this is about 9.99 * 10^18, above the 9.22 * 10^18 that a signed 64-bit number
    // holds. It must be refused, not wrap.
    QTest::newRow("too large for 64 bits")
        << QStringLiteral("99999999999.00000000") << 8 << false << qint64(0);
}

void TestDevnetParts::amountParsing()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(bool, valid);
    QFETCH(qint64, units);
    // No valid row expects -1, so a parser that reports success without writing a result is
    // caught. For refused texts the value left here is not looked at.
    qint64 parsed = -1;
    QCOMPARE(FormBody::parseAmount(text, decimals, &parsed), valid);
    if (valid)
        QCOMPARE(parsed, units);
}

void TestDevnetParts::picturesComeInThreeShapes()
{
    QList<QSize> sizes;
    for (int id = 1; id <= 3; ++id) {
        const QByteArray png = Pictures::nftPicture(id);
        QImage image;
        QVERIFY(image.loadFromData(png, "PNG"));
        sizes.append(image.size());
        QCOMPARE(Pictures::nftPicture(id), png);   // the content identifier depends on it
        // The form of a version 0 IPFS identifier: a SHA-256 multihash in base58 has 46 characters
        // and starts with Qm.
        QCOMPARE(Keys::contentId(png).size(), 46);
        QVERIFY(Keys::contentId(png).startsWith(QLatin1String("Qm")));
    }
    const auto landscape = [](const QSize &s) {
        return s.width() > s.height();
    };
    const auto portrait = [](const QSize &s) {
        return s.width() < s.height();
    };
    const auto square = [](const QSize &s) {
        return s.width() == s.height();
    };
    QVERIFY(std::count_if(sizes.begin(), sizes.end(), landscape) == 1);
    QVERIFY(std::count_if(sizes.begin(), sizes.end(), portrait) == 1);
    QVERIFY(std::count_if(sizes.begin(), sizes.end(), square) == 1);
    // Ids 1 and 4 have the same shape, so the difference has to come from pattern and number.
    QVERIFY(Pictures::nftPicture(1) != Pictures::nftPicture(4));
}

void TestDevnetParts::demoSettingsAreTheOwnersAlone()
{
#if defined(Q_OS_UNIX)
    const QString script = QFINDTESTDATA("../../scripts/devnet.sh");
    QVERIFY(!script.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString home = dir.filePath(QStringLiteral("home"));
    const QByteArray token = "0123456789abcdef0123456789abcdef01234567";
    // Only the data dir is made here. The home dir does not exist yet, so the script has to create
    // the path down to the settings file.
    QVERIFY(QDir().mkpath(data));
    QFile tokenFile(data + QStringLiteral("/api-token"));
    QVERIFY(tokenFile.open(QIODevice::WriteOnly));
    tokenFile.write(token + '\n');
    tokenFile.close();
    const QString settings = home + QStringLiteral("/.config/morvek-light/settings.ini");
    // Every permission bit of group and others; the check below wants none of them set.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeOther;

    // A fresh file, then one an earlier run left readable by everyone.
    for (int run = 0; run < 2; ++run) {
        QProcess bash;
        // With -c, bash takes the arguments after the command as $0, $1 and so on: the script to
        // source, then home, address and data dir. Passed this way, the paths need no quoting of
        // their own. A script that fails to load ends in a non-zero status, because of the &&.
        bash.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral(". \"$0\" && write_devnet_settings \"$1\" \"$2\" \"$3\""),
                    script, home, QStringLiteral("http://127.0.0.1:1"), data});
        QVERIFY(bash.waitForFinished(30000));
        QCOMPARE(bash.exitStatus(), QProcess::NormalExit);
        QCOMPARE(bash.exitCode(), 0);
        const QFileDevice::Permissions permissions = QFile::permissions(settings);
        QVERIFY(permissions & QFileDevice::ReadOwner);
        QVERIFY(permissions & QFileDevice::WriteOwner);
        QCOMPARE(permissions & others, QFileDevice::Permissions());
        QFile written(settings);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("apiToken=" + token + '\n'));
        // Has to come last in the loop: it opens the file to group and others, so that the second
        // run must tighten a file that already exists.
        QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
#else
    QSKIP("The devnet scripts are for POSIX shells.");
#endif
}

// Runs on a core application without a window system. Painting into a QImage works there as long
// as no font is used, a limit that changes to the pictures have to respect.
QTEST_GUILESS_MAIN(TestDevnetParts)
#include "tst_devnetparts.moc"
