#include "app/mainwindow.h"

#include "support/testmain.h"

#include <QRegularExpression>
#include <QString>
#include <QtTest>

namespace {

// A key of the form accepted at import: 52 characters.
const QString privateKey = QStringLiteral("Kz7qT3mWpXc9VbN2hJ4rYs8dLf6gHa5eUk1oZt3yRw7xQp2vMn4B");

bool isLowerHex(const QString &text)
{
    static const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]*$"));
    return lowerHex.match(text).hasMatch();
}

} // namespace

class TestSealing : public QObject
{
    Q_OBJECT

private slots:
    void storedFormIsPinned_data();
    void storedFormIsPinned();

    void digestIsLowerHexOfSha1OverUtf8_data();
    void digestIsLowerHexOfSha1OverUtf8();
    void sealedLengthFollowsIsoPadding_data();
    void sealedLengthFollowsIsoPadding();
    void sealingIsDeterministic();
    void unsealingReturnsTheKeyOnlyWithItsPassword();
    void emptyInEmptyOut();
    void unsealingSkipsNonHexCharacters();
};

// Existing wallet files hold exactly these texts; a change of hash, encoding, padding or cipher
// settings breaks them. The expected values were computed without our code, in bash, with
//   PASS='correct horse 42'   (second row: PASS='пароль', typed in a UTF-8 terminal)
//   PRIV=Kz7qT3mWpXc9VbN2hJ4rYs8dLf6gHa5eUk1oZt3yRw7xQp2vMn4B
//   printf '%s' "$PASS" | sha1sum                                   -> ENC_PASSWORD
//   KEY=$(printf '%s' "$PASS" | sha256sum | cut -c1-32)             first 16 bytes of SHA-256
//   { printf '%s' "$PRIV"; printf '\200'; head -c 11 /dev/zero; } > padded   52 bytes, 0x80, 11 zeros
//   openssl enc -aes-128-ecb -nopad -K "$KEY" < padded | xxd -p | tr -d '\n'  -> ENC_PRIV_KEY
void TestSealing::storedFormIsPinned_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("encPassword");
    QTest::addColumn<QString>("encPrivKey");

    QTest::newRow("ASCII password")
        << QStringLiteral("correct horse 42") << QStringLiteral("5aac0c2531f7229672f3e8fba2eb2bae1e14476a")
        << QStringLiteral("90049bce86bb6cc56abfd17bfa5c7e7755745002f57928354c35e68b903d832c"
                          "037ae0082b0377acb3719105bd69ba9b36217d72a7f8224d2adf9c562644213a");
    QTest::newRow("Cyrillic password")
        << QStringLiteral("пароль") << QStringLiteral("5670b4358ae287fe8e74c2ff6f6293f905409077")
        << QStringLiteral("559b7f4000e2ed82e5fa3ed251c9bb3d6ed2e1c7e9c719c42b20c0913d39ab55"
                          "acd8f3fc95f3cab59e813a4d79261aa9c8bc14ab5bab80fe248f4d2dbd6ed079");
}

void TestSealing::storedFormIsPinned()
{
    QFETCH(QString, password);
    QFETCH(QString, encPassword);
    QFETCH(QString, encPrivKey);

    QCOMPARE(MainWindow::passwordDigest(password), encPassword);

    // The AES key comes from the local 8-bit bytes, which the pinned text took as UTF-8; under a
    // locale of another encoding a non-ASCII password seals to something else, by design.
    if (password.toLocal8Bit() != password.toUtf8())
        QSKIP("the local 8-bit encoding is not UTF-8 here");
    QCOMPARE(MainWindow::sealPrivateKey(privateKey, password), encPrivKey);
    QCOMPARE(MainWindow::unsealPrivateKey(encPrivKey, password), privateKey);
}

void TestSealing::digestIsLowerHexOfSha1OverUtf8_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");

    // printf '%s' "$PASS" | sha1sum, in a UTF-8 terminal.
    QTest::newRow("empty") << QString() << QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    QTest::newRow("six letters") << QStringLiteral("secret")
                                 << QStringLiteral("e5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4");
    // Two bytes per letter: d0 bf d0 b0 d1 80 d0 be d0 bb d1 8c. A Latin-1 or UTF-16 reading differs.
    QTest::newRow("Cyrillic") << QStringLiteral("пароль")
                              << QStringLiteral("5670b4358ae287fe8e74c2ff6f6293f905409077");
}

void TestSealing::digestIsLowerHexOfSha1OverUtf8()
{
    QFETCH(QString, password);
    QFETCH(QString, digest);

    const QString actual = MainWindow::passwordDigest(password);
    QCOMPARE(actual.size(), 40);
    QVERIFY(isLowerHex(actual));
    QCOMPARE(actual, digest);
}

void TestSealing::sealedLengthFollowsIsoPadding_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("hexLength");

    QTest::newRow("52 characters, padded to 64 bytes") << privateKey << 128;
    QTest::newRow("48 characters, no padding block") << privateKey.left(48) << 96;
    QTest::newRow("16 characters") << privateKey.left(16) << 32;
    QTest::newRow("1 character") << privateKey.left(1) << 32;
}

void TestSealing::sealedLengthFollowsIsoPadding()
{
    QFETCH(QString, key);
    QFETCH(int, hexLength);

    const QString sealed = MainWindow::sealPrivateKey(key, QStringLiteral("secret"));
    QCOMPARE(sealed.size(), hexLength);
    QVERIFY(isLowerHex(sealed));
    QCOMPARE(MainWindow::unsealPrivateKey(sealed, QStringLiteral("secret")), key);
}

void TestSealing::sealingIsDeterministic()
{
    const QString first = MainWindow::sealPrivateKey(privateKey, QStringLiteral("secret"));
    QCOMPARE(MainWindow::sealPrivateKey(privateKey, QStringLiteral("secret")), first);
    QVERIFY(MainWindow::sealPrivateKey(privateKey, QStringLiteral("secret2")) != first);
}

// Nothing in the sealed text can tell a wrong password: it unseals to other text, and no error.
void TestSealing::unsealingReturnsTheKeyOnlyWithItsPassword()
{
    const QString sealed = MainWindow::sealPrivateKey(privateKey, QStringLiteral("secret"));

    QCOMPARE(MainWindow::unsealPrivateKey(sealed, QStringLiteral("secret")), privateKey);
    const QString garbled = MainWindow::unsealPrivateKey(sealed, QStringLiteral("Secret"));
    QVERIFY(!garbled.isEmpty());
    QVERIFY(garbled != privateKey);
}

void TestSealing::emptyInEmptyOut()
{
    QCOMPARE(MainWindow::sealPrivateKey(QString(), QStringLiteral("secret")), QString());
    QCOMPARE(MainWindow::unsealPrivateKey(QString(), QStringLiteral("secret")), QString());
}

void TestSealing::unsealingSkipsNonHexCharacters()
{
    const QString sealed = MainWindow::sealPrivateKey(privateKey, QStringLiteral("secret"));
    QString spaced;
    for (int i = 0; i < sealed.size(); i += 32)
        spaced += sealed.mid(i, 32) + QStringLiteral(" \n");

    QCOMPARE(MainWindow::unsealPrivateKey(spaced, QStringLiteral("secret")), privateKey);
}

MORVEK_TEST_MAIN(TestSealing)
#include "tst_sealing.moc"
