/*
 * Checks QAESEncryption against published AES vectors, against OpenSSL on reproducible random
 * data, and against tables of edge cases for padding, IV, key length, mode and level. Most tests
 * come in pairs: a _data slot fills rows, and QtTest then runs the matching slot once for each
 * row. Rows carry level, mode and padding as plain ints, which the tests cast back to the enums
 * and the helpers use as array indices, so the tables depend on the enumerator values. The
 * expected bytes come from the vectors, from referencePadded and openSsl together, or from a
 * second call to the class that must agree with the first. Deciphering is expected to leave
 * padding in place, so stripping is checked as a separate step.
 */
#include "store/qaesencryption.h"

#include "support/testmain.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QtTest>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace {

using Aes = QAESEncryption;

// fromHex skips characters that are not hex digits, so a mistyped literal yields other or fewer
// bytes instead of an error.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

int keyLength(int level)
{
    return level == Aes::Aes192 ? 24 : level == Aes::Aes256 ? 32 : 16;
}

// A copy that ends exactly where the heap block ends, so a read past its end is an ASan report
// rather than a quiet look at QByteArray's terminator or spare capacity.
class ExactBytes
{
public:
    // Copies the bytes into a block of their exact size. The size is raised to at least one, so
    // the exact fit holds from one byte upward.
    explicit ExactBytes(const QByteArray &bytes)
        : m_storage(new char[size_t(qMax<qsizetype>(bytes.size(), 1))])
    {
        std::copy(bytes.cbegin(), bytes.cend(), m_storage.get());
        // fromRawData makes no copy: the view points straight into the block and has no
        // terminating zero after it. An ordinary QByteArray copy would bring back the extra byte
        // this class exists to avoid.
        m_view = QByteArray::fromRawData(m_storage.get(), bytes.size());
    }
    // The array borrows the block, and so do plain copies of it, so neither may be used once this
    // object is gone.
    const QByteArray &bytes() const { return m_view; }

private:
    // Declared before the view, so it is destroyed after it and the view never outlives its bytes.
    // Being a unique_ptr, it also keeps the class from being copied.
    std::unique_ptr<char[]> m_storage;
    QByteArray m_view;
};

// Advances the caller's generator, so the order and size of these calls decide every value drawn
// later from the same seed.
QByteArray randomBytes(QRandomGenerator &random, int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // The upper bound of bounded is exclusive, giving 0 to 255. Every byte is written here, which
    // is why the array may start uninitialized.
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// The padding rules written out once more, independently of the class, for the OpenSSL side.
QByteArray referencePadded(const QByteArray &text, int padding)
{
    // The outer remainder turns a full 16 into 0: 5 bytes miss 11, while 0 or 16 bytes miss none.
    const int missing = (16 - int(text.size() % 16)) % 16;
    if (padding == Aes::Pkcs7Padding) {
        // PKCS#7 adds between 1 and 16 bytes, each holding the count, so a text of whole blocks
        // still grows: 16 bytes become 32, the last 16 all 0x10.
        const int count = missing == 0 ? 16 : missing;
        return text + QByteArray(count, char(count));
    }
    // A marker byte comes first and zeros fill the rest: 5 bytes get 0x80 and ten zeros, 15 bytes
    // get 0x80 alone. Whole blocks, and the empty text, get nothing.
    if (padding == Aes::IsoPadding)
        return missing == 0 ? text : text + '\x80' + QByteArray(missing - 1, '\0');
    // Reached for zero padding and also for a value that names no padding.
    return text + QByteArray(missing, '\0');
}

// The enum values index the table directly with no range check, so level must be 0 to 2 and mode 0
// to 3, in the order the rows and columns are written. Reordering either enum would silently
// compare against another cipher.
const EVP_CIPHER *evpCipher(int level, int mode)
{
    using Factory = const EVP_CIPHER *(*)();
    // CFB uses the 128-bit variant, which feeds back a whole block at a time. The 8-bit and 1-bit
    // variants would give different cipher text from the same key and IV.
    static const Factory factories[3][4] = {
        {EVP_aes_128_ecb, EVP_aes_128_cbc, EVP_aes_128_cfb128, EVP_aes_128_ofb},
        {EVP_aes_192_ecb, EVP_aes_192_cbc, EVP_aes_192_cfb128, EVP_aes_192_ofb},
        {EVP_aes_256_ecb, EVP_aes_256_cbc, EVP_aes_256_cfb128, EVP_aes_256_ofb},
    };
    return factories[level][mode]();
}

// OpenSSL with its own padding switched off: the input is already padded (or, for deciphering,
// a cipher text whose padding stays on).
QByteArray openSsl(bool encrypting, int level, int mode, const QByteArray &in, const QByteArray &key,
                   const QByteArray &iv)
{
    // The deleter frees the context on both return paths. A failed allocation leaves it null,
    // which the first operand of the check below catches.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    const auto bytes = [](const QByteArray &array) {
        return reinterpret_cast<const unsigned char *>(array.constData());
    };
    const unsigned char *ivBytes = mode == Aes::Ecb ? nullptr : bytes(iv);
    // Two spare blocks leave room for whatever the update and final calls may write beyond the
    // input length; the resize at the end trims to what was really written.
    QByteArray out(in.size() + 32, '\0');
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    int finalWritten = 0;

    const EVP_CIPHER *cipher = evpCipher(level, mode);
    // The order matters and the chain stops at the first failure. Padding is switched off after
    // the cipher is set and before any data goes in; left on, OpenSSL would add a block to input
    // that is already padded, or strip one when deciphering.
    const bool done = context
        && EVP_CipherInit_ex(context.get(), cipher, nullptr, bytes(key), ivBytes, encrypting) == 1
        && EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1
        && EVP_CipherUpdate(context.get(), outBytes, &written, bytes(in), int(in.size())) == 1
        && EVP_CipherFinal_ex(context.get(), outBytes + written, &finalWritten) == 1;
    // An empty array would be a legitimate answer for empty input, so failure returns a text
    // instead. The caller's comparison then fails and shows it in hex.
    if (!done)
        return QByteArray("OpenSSL failed");
    out.resize(written + finalWritten);
    return out;
}

// Valid for 0 to 2 only. Tests with levels outside that range build their row names from the
// number instead.
const char *levelName(int level)
{
    static const char *const names[] = {"AES-128", "AES-192", "AES-256"};
    return names[level];
}

const char *modeName(int mode)
{
    static const char *const names[] = {"ECB", "CBC", "CFB", "OFB"};
    return names[mode];
}

// Valid for 0 to 2 only; the rows with padding 7 and -1 are named by hand for that reason.
const char *paddingName(int padding)
{
    static const char *const names[] = {"zero", "PKCS#7", "ISO"};
    return names[padding];
}

// NIST SP 800-38A, appendix F: one plain text, one IV and one key per size for every mode.
const char *const nistPlainText = "6bc1bee22e409f96e93d7e117393172a"
                                  "ae2d8a571e03ac9c9eb76fac45af8e51"
                                  "30c81c46a35ce411e5fbc1191a0a52ef"
                                  "f69f2445df4f9b17ad2b417be66c3710";
const char *const nistIv = "000102030405060708090a0b0c0d0e0f";
// Indexed by level. The 32-byte entry also serves as raw material for other tests, which cut it
// down or lengthen it to get keys of unsuitable sizes.
const char *const nistKeys[3] = {
    "2b7e151628aed2a6abf7158809cf4f3c",
    "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
    "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
};

} // namespace

// Holds no members, so slots share no state and each test builds its own cipher objects. A row's
// values reach a test only through QFETCH, by the column names its _data slot declared.
class TestQAESEncryption : public QObject
{
    Q_OBJECT

private slots:
    void fips197AppendixC_data();
    void fips197AppendixC();
    void keyExpansionFips197AppendixA_data();
    void keyExpansionFips197AppendixA();
    void nistSp80038aVectors_data();
    void nistSp80038aVectors();
    void matchesOpenSsl_data();
    void matchesOpenSsl();

    void paddingAddedAndRemoved_data();
    void paddingAddedAndRemoved();

    void ivRule_data();
    void ivRule();
    void modeOutsideRangeGivesEmpty_data();
    void modeOutsideRangeGivesEmpty();
    void levelOutsideRangeWorksAsAes128_data();
    void levelOutsideRangeWorksAsAes128();
    void longKeyUsesLeadingBytes_data();
    void longKeyUsesLeadingBytes();
    void shortKeyRefused_data();
    void shortKeyRefused();
    void trailingPartialPiece_data();
    void trailingPartialPiece();

    void staticsMatchObject();
    void objectKeepsNothingBetweenCalls();
    void toHexString();
    void metaObjectDeclaresNothingOfItsOwn();
};

void TestQAESEncryption::fips197AppendixC_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipherText");

    QTest::newRow("C.1 AES-128") << int(Aes::Aes128) << hex("000102030405060708090a0b0c0d0e0f")
                                 << hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    QTest::newRow("C.2 AES-192") << int(Aes::Aes192)
                                 << hex("000102030405060708090a0b0c0d0e0f1011121314151617")
                                 << hex("dda97ca4864cdfe06eaf70a0ec0d7191");
    QTest::newRow("C.3 AES-256") << int(Aes::Aes256)
                                 << hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")
                                 << hex("8ea2b7ca516745bfeafc49904b496089");
}

// The text is exactly one block, so zero padding adds nothing and both directions can be compared
// byte for byte. No IV is passed because ECB uses none.
void TestQAESEncryption::fips197AppendixC()
{
    QFETCH(int, level);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipherText);
    const QByteArray plainText = hex("00112233445566778899aabbccddeeff");

    QAESEncryption cipher(static_cast<Aes::Level>(level), Aes::Ecb, Aes::ZeroPadding);
    QCOMPARE(cipher.encrypt(plainText, key).toHex(), cipherText.toHex());
    QCOMPARE(cipher.decrypt(cipherText, key).toHex(), plainText.toHex());
}

void TestQAESEncryption::keyExpansionFips197AppendixA_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("lastRoundKey");

    // Appendix A of FIPS 197 expands the same three keys that SP 800-38A uses, so the shared table
    // supplies them.
    QTest::newRow("A.1 AES-128") << int(Aes::Aes128) << hex(nistKeys[0])
                                 << hex("d014f9a8c9ee2589e13f0cc8b6630ca6");
    QTest::newRow("A.2 AES-192") << int(Aes::Aes192) << hex(nistKeys[1])
                                 << hex("e98ba06f448c773c8ecc720401002202");
    QTest::newRow("A.3 AES-256") << int(Aes::Aes256) << hex(nistKeys[2])
                                 << hex("fe4890d1e6188d0b046df344706c631e");
}

void TestQAESEncryption::keyExpansionFips197AppendixA()
{
    QFETCH(int, level);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, lastRoundKey);
    const int rounds = level == Aes::Aes128 ? 10 : level == Aes::Aes192 ? 12 : 14;

    const QByteArray roundKeys = Aes::expandKeyFor(Aes::Level(level), Aes::Ecb, key);
    // There is one 16-byte round key per round plus an initial one: 176 bytes for 10 rounds, 208
    // for 12 and 240 for 14.
    QCOMPARE(roundKeys.size(), (rounds + 1) * 16);
    // The schedule starts with the cipher key itself, so 16, 24 or 32 leading bytes must match it.
    QCOMPARE(roundKeys.left(key.size()).toHex(), key.toHex());
    // Later words are computed from earlier ones, so an error midway carries forward into these
    // last 16 bytes. That makes them a compact check on the whole schedule.
    QCOMPARE(roundKeys.right(16).toHex(), lastRoundKey.toHex());
}

void TestQAESEncryption::nistSp80038aVectors_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("padding");
    QTest::addColumn<QByteArray>("cipherText");

    struct Vector
    {
        const char *section; // of the encrypting example; the deciphering one follows it
        int mode;
        int level;
        const char *cipherText;
    };
    // For one key size, the CFB and OFB rows begin with the same 16 bytes, since both XOR the
    // first block with the enciphered IV. They part from the second block on, where CFB feeds back
    // cipher text and OFB its key stream, so only the later blocks tell the two modes apart.
    const Vector vectors[] = {
        {"F.1.1", Aes::Ecb, Aes::Aes128,
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        {"F.1.3", Aes::Ecb, Aes::Aes192,
         "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
         "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
        {"F.1.5", Aes::Ecb, Aes::Aes256,
         "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
         "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
        {"F.2.1", Aes::Cbc, Aes::Aes128,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"F.2.3", Aes::Cbc, Aes::Aes192,
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        {"F.2.5", Aes::Cbc, Aes::Aes256,
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
        {"F.3.13", Aes::Cfb, Aes::Aes128,
         "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
         "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
        {"F.3.15", Aes::Cfb, Aes::Aes192,
         "cdc80d6fddf18cab34c25909c99a417467ce7f7f81173621961a2b70171d3d7a"
         "2e1e8a1dd59b88b1c8e60fed1efac4c9c05f9f9ca9834fa042ae8fba584b09ff"},
        {"F.3.17", Aes::Cfb, Aes::Aes256,
         "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
         "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471"},
        {"F.4.1", Aes::Ofb, Aes::Aes128,
         "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"
         "9740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e"},
        {"F.4.3", Aes::Ofb, Aes::Aes192,
         "cdc80d6fddf18cab34c25909c99a4174fcc28b8d4c63837c09e81700c1100401"
         "8d9a9aeac0f6596f559c6d4daf59a5f26d9f200857ca6c3e9cac524bd9acc92a"},
        {"F.4.5", Aes::Ofb, Aes::Aes256,
         "dc7e84bfda79164b7ecd8486985d38604febdc6740d20b3ac88f6ad82a4fb08d"
         "71ab47a086e86eedf39d1c5bba97c4080126141d67f37be8538f5a8be740e484"},
    };

    // The texts are whole blocks, so these two paddings add nothing and must not disturb them.
    for (const Vector &vector : vectors) {
        // PKCS#7 is left out because it would add a block, making 80 bytes of cipher text against
        // the 64 listed.
        for (int padding : {int(Aes::ZeroPadding), int(Aes::IsoPadding)}) {
            QTest::addRow("%s %s-%s, %s padding", vector.section, modeName(vector.mode),
                          levelName(vector.level), paddingName(padding))
                << vector.level << vector.mode << padding << hex(vector.cipherText);
        }
    }
}

void TestQAESEncryption::nistSp80038aVectors()
{
    QFETCH(int, level);
    QFETCH(int, mode);
    QFETCH(int, padding);
    QFETCH(QByteArray, cipherText);
    const QByteArray plainText = hex(nistPlainText);
    const QByteArray key = hex(nistKeys[level]);
    const QByteArray iv = hex(nistIv);

    // The static_cast is needed: with function-style casts for all three arguments, the line would
    // parse as the declaration of a function named cipher with parameters level, mode and padding.
    QAESEncryption cipher(static_cast<Aes::Level>(level), Aes::Mode(mode), Aes::Padding(padding));
    QCOMPARE(cipher.encrypt(plainText, key, iv).toHex(), cipherText.toHex());
    const QByteArray deciphered = cipher.decrypt(cipherText, key, iv);
    QCOMPARE(deciphered.toHex(), plainText.toHex());
    // The plain text ends in 0x10, neither a zero nor an 0x80 marker, so stripping must leave it
    // whole under both paddings. PKCS#7 would read that byte as a count and remove 16 bytes.
    QCOMPARE(cipher.stripPadding(deciphered).toHex(), plainText.toHex());
}

// Gives 3 levels times 4 modes times 3 paddings, 36 rows. The loops rely on each enum being
// consecutive between the bounds named.
void TestQAESEncryption::matchesOpenSsl_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("padding");

    for (int level = Aes::Aes128; level <= Aes::Aes256; ++level) {
        for (int mode = Aes::Ecb; mode <= Aes::Ofb; ++mode) {
            for (int padding = Aes::ZeroPadding; padding <= Aes::IsoPadding; ++padding) {
                QTest::addRow("%s-%s, %s padding", levelName(level), modeName(mode), paddingName(padding))
                    << level << mode << padding;
            }
        }
    }
}

// A wrong S-box entry or a swapped step shows on some of these texts even where the published
// vectors happen to pass. Fixed seeds keep a failure reproducible.
void TestQAESEncryption::matchesOpenSsl()
{
    QFETCH(int, level);
    QFETCH(int, mode);
    QFETCH(int, padding);
    // Mode and padding stay below ten, so each row gets its own seed: level 1, mode 1 and padding
    // 2 add 112. A row therefore draws the same data whether it runs alone or with the others.
    QRandomGenerator random(quint32(0x5eed0000 + level * 100 + mode * 10 + padding));
    // With its padding off, OpenSSL's final step fails on a partial block in ECB and CBC. The
    // foreign text below is rounded up for those two: length 17 gives (17 + 15) / 16 * 16 = 32,
    // while CFB and OFB keep 17.
    const bool wholeBlocksOnly = mode == Aes::Ecb || mode == Aes::Cbc;

    // Runs from the empty text to five whole blocks, so every remainder modulo 16 occurs with and
    // without full blocks before it.
    for (int length = 0; length <= 80; ++length) {
        const QByteArray key = randomBytes(random, keyLength(level));
        const QByteArray iv = randomBytes(random, 16);
        QByteArray plainText = randomBytes(random, length);
        // The last byte is kept clear of 0x00 and 0x80, so stripping recovers the text exactly.
        if (length > 0)
            plainText[length - 1] = char(1 + random.bounded(0x7f));

        const QByteArray cipherText
            = Aes::encryptWith(Aes::Level(level), Aes::Mode(mode), plainText, key, iv, Aes::Padding(padding));
        // The text is padded in every mode, CFB and OFB included, although those could encipher
        // any length. Five bytes with zero padding therefore come out as 16 in all four modes.
        const QByteArray expected = openSsl(true, level, mode, referencePadded(plainText, padding), key, iv);
        // The message gives the text and both results but not the key or IV; rerunning the same
        // row reproduces those from the seed.
        QVERIFY2(cipherText == expected,
                 qPrintable(QStringLiteral("enciphering %1 bytes %2: %3, OpenSSL %4")
                                .arg(length)
                                .arg(QString::fromLatin1(plainText.toHex()),
                                     QString::fromLatin1(cipherText.toHex()),
                                     QString::fromLatin1(expected.toHex()))));

        QAESEncryption cipher(static_cast<Aes::Level>(level), Aes::Mode(mode), Aes::Padding(padding));
        const QByteArray deciphered = cipher.decrypt(cipherText, key, iv);
        // decrypt must return the padded text, not the original. Only the separate stripPadding
        // call brings back the original.
        QCOMPARE(deciphered.toHex(), referencePadded(plainText, padding).toHex());
        QCOMPARE(cipher.stripPadding(deciphered).toHex(), plainText.toHex());

        // Deciphering on its own: any text, of any length where the mode allows it.
        const QByteArray foreign = randomBytes(random, wholeBlocksOnly ? (length + 15) / 16 * 16 : length);
        // Random bytes seldom decipher to well-formed padding. The comparison works because
        // neither side inspects or removes any.
        const QByteArray ours = cipher.decrypt(foreign, key, iv);
        const QByteArray theirs = openSsl(false, level, mode, foreign, key, iv);
        QVERIFY2(ours == theirs,
                 qPrintable(QStringLiteral("deciphering %1 bytes %2: %3, OpenSSL %4")
                                .arg(foreign.size())
                                .arg(QString::fromLatin1(foreign.toHex()), QString::fromLatin1(ours.toHex()),
                                     QString::fromLatin1(theirs.toHex()))));
    }
}

void TestQAESEncryption::paddingAddedAndRemoved_data()
{
    // text: what is enciphered and, separately, what stripPaddingOf is given;
    // padded: what deciphering the cipher text of text gives back, padding included;
    // stripped: stripPaddingOf(text).
    QTest::addColumn<int>("padding");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("padded");
    QTest::addColumn<QByteArray>("stripped");

    const QByteArray none;
    const QByteArray five = "abcde";
    const QByteArray fifteen = "0123456789abcde";
    const QByteArray sixteen = "0123456789abcdef";
    const QByteArray fiftyTwo = "Kz7qT3mWpXc9VbN2hJ4rYs8dLf6gHa5eUk1oZt3yRw7xQp2vMn4B";
    const auto zeros = [](int count) { return QByteArray(count, '\0'); };
    const int zero = Aes::ZeroPadding;
    const int pkcs7 = Aes::Pkcs7Padding;
    const int iso = Aes::IsoPadding;

    QTest::newRow("zero: empty stays empty") << zero << none << none << none;
    QTest::newRow("zero: 5 bytes") << zero << five << five + zeros(11) << five;
    QTest::newRow("zero: 16 bytes get nothing") << zero << sixteen << sixteen << sixteen;
    // The text's own trailing zeros look the same as padding, so removal takes them as well: four
    // bytes go in and two come out.
    QTest::newRow("zero: trailing zeros go")
        << zero << hex("61620000") << hex("61620000") + zeros(12) << hex("6162");
    // Three zeros are padded to sixteen, yet stripping finds no non-zero byte to stop at and
    // leaves nothing.
    QTest::newRow("zero: only zeros become empty") << zero << zeros(3) << zeros(16) << none;
    QTest::newRow("zero: inner zeros stay")
        << zero << hex("6100620000") << hex("6100620000") + zeros(11) << hex("610062");

    QTest::newRow("pkcs7: empty gets a block") << pkcs7 << none << QByteArray(16, '\x10') << none;
    QTest::newRow("pkcs7: 15 bytes get one 0x01") << pkcs7 << fifteen << fifteen + '\x01' << fifteen;
    QTest::newRow("pkcs7: 16 bytes get a whole block")
        << pkcs7 << sixteen << sixteen + QByteArray(16, '\x10') << sixteen;
    // The last letter is 0x65, read as a count of 101. That exceeds the 5 bytes present, so
    // stripping changes nothing.
    QTest::newRow("pkcs7: 5 bytes, last one above length")
        << pkcs7 << five << five + QByteArray(11, '\x0b') << five;
    // The last byte says 3, so three of the four bytes go and 0x61 remains. Strict PKCS#7 would
    // want 03 03 03 there, but 62 63 03 is removed all the same.
    QTest::newRow("pkcs7: removed bytes not compared")
        << pkcs7 << hex("61626303") << hex("61626303") + QByteArray(12, '\x0c') << hex("61");
    // With the next row, this fixes the boundary: a count of 2 on two bytes removes everything, a
    // count of 3 on two bytes removes nothing.
    QTest::newRow("pkcs7: count equal to length")
        << pkcs7 << hex("0102") << hex("0102") + QByteArray(14, '\x0e') << none;
    QTest::newRow("pkcs7: count one beyond length")
        << pkcs7 << hex("0103") << hex("0103") + QByteArray(14, '\x0e') << hex("0103");
    // A count of zero is no valid PKCS#7 count, and the text must come back unchanged.
    QTest::newRow("pkcs7: last byte 0x00")
        << pkcs7 << hex("616200") << hex("616200") + QByteArray(13, '\x0d') << hex("616200");
    // As a signed byte 0x80 is -128, so nothing goes. In a text this short an unsigned 128 would
    // be beyond the length too, which is why a longer text follows.
    QTest::newRow("pkcs7: last byte 0x80 is negative")
        << pkcs7 << hex("616280") << hex("616280") + QByteArray(13, '\x0d') << hex("616280");
    // Long enough that an unsigned reading of 0x80 would remove 128 bytes.
    const QByteArray long80 = QByteArray(199, 'a') + '\x80';
    // An unsigned count would leave 72 of the 200 bytes. Since 200 is 12 blocks and 8 bytes,
    // enciphering pads with eight bytes of 0x08.
    QTest::newRow("pkcs7: 0x80 ending a 200-byte text")
        << pkcs7 << long80 << long80 + QByteArray(8, '\x08') << long80;
    QTest::newRow("pkcs7: last byte 0xff is negative")
        << pkcs7 << hex("6162ff") << hex("6162ff") + QByteArray(13, '\x0d') << hex("6162ff");

    QTest::newRow("iso: empty stays empty") << iso << none << none << none;
    QTest::newRow("iso: 5 bytes") << iso << five << five + '\x80' + zeros(10) << five;
    QTest::newRow("iso: 15 bytes get only 0x80") << iso << fifteen << fifteen + '\x80' << fifteen;
    QTest::newRow("iso: 16 bytes get nothing") << iso << sixteen << sixteen << sixteen;
    // 52 bytes are three blocks and 4 bytes, so 12 are missing: the marker and eleven zeros.
    QTest::newRow("iso: 52-byte private key to 64")
        << iso << fiftyTwo << fiftyTwo + '\x80' + zeros(11) << fiftyTwo;
    // Stripping skips zeros from the end and cuts at the first 0x80 it meets, so a text that
    // happens to end this way loses its own bytes: five become three.
    QTest::newRow("iso: cut before 0x80 and its zeros")
        << iso << hex("6162638000") << hex("616263800080") + zeros(10) << hex("616263");
    // After enciphering, two 0x80 bytes stand side by side, the text's own and the marker. Only
    // the last one counts as the marker.
    QTest::newRow("iso: cut before a final 0x80")
        << iso << hex("616280") << hex("61628080") + zeros(12) << hex("6162");
    // The scan back over the zeros stops at 0x81. That is not the marker, so even the zeros
    // already passed must stay.
    QTest::newRow("iso: last non-zero byte not 0x80")
        << iso << hex("61810000") << hex("6181000080") + zeros(11) << hex("61810000");
    QTest::newRow("iso: only zeros stay") << iso << zeros(3) << zeros(3) + '\x80' + zeros(12) << zeros(3);

    // Not a padding: enciphering pads with zeros, removal leaves the text alone.
    QTest::newRow("value 7") << 7 << hex("616200") << hex("616200") + zeros(13) << hex("616200");
    // These two texts are chosen to give away a wrong fallback: zero padding would cut the 0x00
    // ending the first, and ISO would cut the 0x80 ending this one.
    QTest::newRow("value -1") << -1 << hex("616280") << hex("616280") + zeros(13) << hex("616280");
}

void TestQAESEncryption::paddingAddedAndRemoved()
{
    QFETCH(int, padding);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, padded);
    QFETCH(QByteArray, stripped);
    const QByteArray key = hex("000102030405060708090a0b0c0d0e0f");

    QAESEncryption cipher(Aes::Aes128, Aes::Ecb, Aes::Padding(padding));
    const QByteArray cipherText = cipher.encrypt(text, key);
    QCOMPARE(cipherText.size(), padded.size());
    QCOMPARE(cipher.decrypt(cipherText, key).toHex(), padded.toHex());

    // Stripping is given the bare text, not the deciphered result, so the row fixes how any bytes
    // are treated, padded or not. The static form must agree with the object's stored padding.
    QCOMPARE(cipher.stripPadding(text).toHex(), stripped.toHex());
    QCOMPARE(Aes::stripPaddingOf(text, Aes::Padding(padding)).toHex(), stripped.toHex());
}

void TestQAESEncryption::ivRule_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ivLength");
    QTest::addColumn<bool>("refused");

    // An IV of 17 bytes is refused, not cut to 16, unlike a key that is too long, which is
    // shortened to its leading bytes.
    for (int mode : {int(Aes::Cbc), int(Aes::Cfb), int(Aes::Ofb)}) {
        for (int length : {0, 15, 17})
            QTest::addRow("%s, %d-byte IV refused", modeName(mode), length) << mode << length << true;
        QTest::addRow("%s, 16-byte IV", modeName(mode)) << mode << 16 << false;
    }
    for (int length : {0, 15, 16, 17})
        QTest::addRow("ECB, %d-byte IV ignored", length) << int(Aes::Ecb) << length << false;
}

void TestQAESEncryption::ivRule()
{
    QFETCH(int, mode);
    QFETCH(int, ivLength);
    QFETCH(bool, refused);
    const QByteArray key = hex(nistKeys[0]);
    const QByteArray text = hex(nistPlainText);
    QByteArray iv(ivLength, '\0');
    for (int i = 0; i < ivLength; ++i)
        iv[i] = char(0xa0 + i);

    QAESEncryption cipher(Aes::Aes128, Aes::Mode(mode), Aes::ZeroPadding);
    const QByteArray enciphered = cipher.encrypt(text, key, iv);
    // The plain text doubles as cipher text here. Any whole blocks will do, because deciphering
    // does not check for padding.
    const QByteArray deciphered = cipher.decrypt(text, key, iv);
    if (refused) {
        QVERIFY(enciphered.isEmpty());
        QVERIFY(deciphered.isEmpty());
        return;
    }
    QCOMPARE(enciphered.size(), text.size());
    QCOMPARE(deciphered.size(), text.size());
    // Equal sizes alone would not show that the IV was ignored, so both results are compared with
    // calls that pass none.
    if (mode == Aes::Ecb) {
        QCOMPARE(enciphered.toHex(), cipher.encrypt(text, key).toHex());
        QCOMPARE(deciphered.toHex(), cipher.decrypt(text, key).toHex());
    }
}

void TestQAESEncryption::modeOutsideRangeGivesEmpty_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ivLength");

    // These are the values just outside 0 to 3. The rows with a 16-byte IV matter most: they show
    // that the mode itself causes the empty result, not a missing IV.
    for (int mode : {4, -1}) {
        QTest::addRow("mode %d, no IV", mode) << mode << 0;
        QTest::addRow("mode %d, 16-byte IV", mode) << mode << 16;
    }
}

void TestQAESEncryption::modeOutsideRangeGivesEmpty()
{
    QFETCH(int, mode);
    QFETCH(int, ivLength);
    const QByteArray key = hex(nistKeys[0]);
    const QByteArray text = hex(nistPlainText);
    const QByteArray iv(ivLength, '\x01');

    // The text is four blocks long, so an empty result can only be a refusal, and it must not
    // depend on the padding chosen.
    for (int padding = Aes::ZeroPadding; padding <= Aes::IsoPadding; ++padding) {
        QAESEncryption cipher(Aes::Aes128, Aes::Mode(mode), Aes::Padding(padding));
        QVERIFY(cipher.encrypt(text, key, iv).isEmpty());
        QVERIFY(cipher.decrypt(text, key, iv).isEmpty());
        QVERIFY(
            Aes::encryptWith(Aes::Aes128, Aes::Mode(mode), text, key, iv, Aes::Padding(padding)).isEmpty());
        QVERIFY(Aes::decryptWith(Aes::Aes128, Aes::Mode(mode), text, key, iv).isEmpty());
    }
}

void TestQAESEncryption::levelOutsideRangeWorksAsAes128_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
    QTest::newRow("1000") << 1000;
}

// With a 32-byte key, taking the AES-256 branch of the schedule would change the result.
void TestQAESEncryption::levelOutsideRangeWorksAsAes128()
{
    QFETCH(int, level);
    const QByteArray key = hex(nistKeys[2]);
    const QByteArray text = hex(nistPlainText);
    const QByteArray iv = hex(nistIv);

    for (int mode = Aes::Ecb; mode <= Aes::Ofb; ++mode) {
        // No padding is named, and the default adds nothing to 64 bytes. That is why the
        // deciphered bytes can be compared with the text without stripping.
        const QByteArray expected = Aes::encryptWith(Aes::Aes128, Aes::Mode(mode), text, key, iv);
        const QByteArray actual = Aes::encryptWith(Aes::Level(level), Aes::Mode(mode), text, key, iv);
        QCOMPARE(actual.toHex(), expected.toHex());
        QCOMPARE(Aes::decryptWith(Aes::Level(level), Aes::Mode(mode), actual, key, iv).toHex(), text.toHex());
    }
    QCOMPARE(Aes::expandKeyFor(Aes::Level(level), Aes::Ecb, key).toHex(),
             Aes::expandKeyFor(Aes::Aes128, Aes::Ecb, key).toHex());
    // The comparison above would also pass if both schedules were empty or wrong alike, so the
    // length is fixed at 11 round keys of 16 bytes.
    QCOMPARE(Aes::expandKeyFor(Aes::Level(level), Aes::Ecb, key).size(), 176);
}

void TestQAESEncryption::longKeyUsesLeadingBytes_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");

    QTest::newRow("AES-128 ECB, as the wallet seals") << int(Aes::Aes128) << int(Aes::Ecb);
    QTest::newRow("AES-128 CBC") << int(Aes::Aes128) << int(Aes::Cbc);
    QTest::newRow("AES-192 OFB") << int(Aes::Aes192) << int(Aes::Ofb);
}

void TestQAESEncryption::longKeyUsesLeadingBytes()
{
    QFETCH(int, level);
    QFETCH(int, mode);
    // 32 bytes and 8 more make 40, longer than any level needs.
    const QByteArray longKey = hex(nistKeys[2]) + "and more";
    const QByteArray leading = longKey.left(keyLength(level));
    const QByteArray text = "a private key of some length";
    const QByteArray iv = hex(nistIv);

    QAESEncryption cipher(static_cast<Aes::Level>(level), Aes::Mode(mode));
    const QByteArray cipherText = cipher.encrypt(text, longKey, iv);
    QCOMPARE(cipherText.toHex(), cipher.encrypt(text, leading, iv).toHex());
    QCOMPARE(cipher.decrypt(cipherText, longKey, iv).toHex(),
             cipher.decrypt(cipherText, leading, iv).toHex());
    QCOMPARE(cipher.expandKey(longKey).toHex(), cipher.expandKey(leading).toHex());
    // The comparisons above would hold even if every call returned nothing; recovering the 28-byte
    // text rules that out. The default padding had filled it to 32.
    QCOMPARE(cipher.stripPadding(cipher.decrypt(cipherText, longKey, iv)), text);
}

void TestQAESEncryption::shortKeyRefused_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("keyBytes");

    for (int level = Aes::Aes128; level <= Aes::Aes256; ++level) {
        QTest::addRow("%s, empty key", levelName(level)) << level << 0;
        QTest::addRow("%s, one byte short", levelName(level)) << level << keyLength(level) - 1;
    }
    // Checks that the length needed follows the level: 16 bytes suffice for AES-128 but are half
    // of what AES-256 wants.
    QTest::newRow("AES-256 given an AES-128 key") << int(Aes::Aes256) << 16;
}

void TestQAESEncryption::shortKeyRefused()
{
    QFETCH(int, level);
    QFETCH(int, keyBytes);
    // The exact block makes a key read ahead of the length check visible, not only a wrong result.
    // The IV below is valid, so a refusal must come from the key.
    const ExactBytes key(hex(nistKeys[2]).left(keyBytes));
    const QByteArray text = hex(nistPlainText);
    const QByteArray iv = hex(nistIv);

    for (int mode = Aes::Ecb; mode <= Aes::Ofb; ++mode) {
        QAESEncryption cipher(static_cast<Aes::Level>(level), Aes::Mode(mode));
        QVERIFY(cipher.encrypt(text, key.bytes(), iv).isEmpty());
        QVERIFY(cipher.decrypt(text, key.bytes(), iv).isEmpty());
        QVERIFY(cipher.expandKey(key.bytes()).isEmpty());
    }
}

void TestQAESEncryption::trailingPartialPiece_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("length");

    for (int mode = Aes::Ecb; mode <= Aes::Ofb; ++mode) {
        // The lengths are less than one block, one block and 4 bytes, and two blocks and 15 bytes.
        for (int length : {5, 20, 47})
            QTest::addRow("%s, %d bytes", modeName(mode), length) << mode << length;
    }
}

// Ecb and Cbc keep only the whole blocks; Cfb and Ofb decipher every byte. Either way no byte
// beyond the cipher text is read.
void TestQAESEncryption::trailingPartialPiece()
{
    QFETCH(int, mode);
    QFETCH(int, length);
    const QByteArray key = hex(nistKeys[0]);
    const QByteArray iv = hex(nistIv);
    const QByteArray full = hex(nistPlainText);
    const ExactBytes cipherText(full.left(length));

    QAESEncryption cipher(Aes::Aes128, Aes::Mode(mode), Aes::ZeroPadding);
    const QByteArray deciphered = cipher.decrypt(cipherText.bytes(), key, iv);
    if (mode == Aes::Ecb || mode == Aes::Cbc) {
        // Integer division drops the remainder: 5 gives 0, 20 gives 16 and 47 gives 32.
        const int wholeBlocks = length / 16 * 16;
        QCOMPARE(deciphered.size(), wholeBlocks);
        QCOMPARE(deciphered.toHex(), cipher.decrypt(full.left(wholeBlocks), key, iv).toHex());
    } else {
        QCOMPARE(deciphered.size(), length);
        // In CFB and OFB a deciphered byte never depends on later cipher text, so a shortened
        // input must give exactly the start of the full result.
        QCOMPARE(deciphered.toHex(), cipher.decrypt(full, key, iv).left(length).toHex());
    }
}

void TestQAESEncryption::staticsMatchObject()
{
    const QByteArray key = hex(nistKeys[1]);
    const QByteArray iv = hex(nistIv);
    // One byte over a block, so each padding has work to do: PKCS#7 fills it to 32 bytes here.
    const QByteArray text = "seventeen bytes!!";

    QAESEncryption cipher(Aes::Aes192, Aes::Cbc, Aes::Pkcs7Padding);
    const QByteArray cipherText = cipher.encrypt(text, key, iv);
    QCOMPARE(Aes::encryptWith(Aes::Aes192, Aes::Cbc, text, key, iv, Aes::Pkcs7Padding).toHex(),
             cipherText.toHex());
    // Deciphering leaves the padding on whichever padding is named.
    for (int padding = Aes::ZeroPadding; padding <= Aes::IsoPadding; ++padding) {
        QCOMPARE(Aes::decryptWith(Aes::Aes192, Aes::Cbc, cipherText, key, iv, Aes::Padding(padding)).toHex(),
                 cipher.decrypt(cipherText, key, iv).toHex());
    }
    QCOMPARE(Aes::expandKeyFor(Aes::Aes192, Aes::Cbc, key).toHex(), cipher.expandKey(key).toHex());
    // The default padding is ISO: a 16-byte text gains nothing.
    QCOMPARE(Aes::encryptWith(Aes::Aes192, Aes::Ecb, text.left(16), key).size(), 16);
    // The 16-byte check alone would also pass with zero padding as the default. This 17-byte text
    // needs filling, so the first padding byte tells ISO from the others, here for the
    // constructor's default.
    QCOMPARE(QAESEncryption(Aes::Aes192, Aes::Ecb).encrypt(text, key).toHex(),
             Aes::encryptWith(Aes::Aes192, Aes::Ecb, text, key, QByteArray(), Aes::IsoPadding).toHex());
}

// A key, IV or chaining value kept from an earlier call would change the second results.
void TestQAESEncryption::objectKeepsNothingBetweenCalls()
{
    const QByteArray text = hex(nistPlainText);
    const QByteArray firstKey = hex(nistKeys[0]);
    const QByteArray secondKey = hex(nistKeys[2]).left(16);
    const QByteArray firstIv = hex(nistIv);
    const QByteArray secondIv(16, '\x5a');

    for (int mode = Aes::Ecb; mode <= Aes::Ofb; ++mode) {
        QAESEncryption reused(Aes::Aes128, Aes::Mode(mode));
        const QByteArray first = reused.encrypt(text, firstKey, firstIv);
        // The result is dropped on purpose. The call is there so that a deciphering run with the
        // first key and IV comes before the second encryption.
        reused.decrypt(first, firstKey, firstIv);
        const QByteArray second = reused.encrypt(text, secondKey, secondIv);
        QCOMPARE(second.toHex(),
                 Aes::encryptWith(Aes::Aes128, Aes::Mode(mode), text, secondKey, secondIv).toHex());
        QCOMPARE(reused.decrypt(second, secondKey, secondIv).toHex(), text.toHex());
        // Going back to the first key and IV shows that the second pair left nothing behind
        // either.
        QCOMPARE(reused.encrypt(text, firstKey, firstIv).toHex(), first.toHex());
    }
}

void TestQAESEncryption::toHexString()
{
    // The values cover a leading zero digit, lower-case letters and bytes above 0x7f. The fifth
    // byte is not part of any length passed, so it must never appear.
    const quint8 bytes[] = {0x00, 0xab, 0x1f, 0xff, 0x80};
    QCOMPARE(Aes::toHexString(bytes, 4), QStringLiteral("00ab1fff"));
    QCOMPARE(Aes::toHexString(bytes, 1), QStringLiteral("00"));
    QCOMPARE(Aes::toHexString(bytes, 0), QString());
}

void TestQAESEncryption::metaObjectDeclaresNothingOfItsOwn()
{
    const QMetaObject &meta = Aes::staticMetaObject;
    QCOMPARE(meta.className(), "QAESEncryption");
    QCOMPARE(meta.superClass(), &QObject::staticMetaObject);
    // methodCount includes inherited methods, so equality with QObject means the class adds no
    // signals, slots or invokables. Adding one, or registering an enum with Q_ENUM, makes this
    // test fail.
    QCOMPARE(meta.methodCount(), QObject::staticMetaObject.methodCount());
    QCOMPARE(meta.propertyCount(), QObject::staticMetaObject.propertyCount());
    QCOMPARE(meta.enumeratorCount(), 0);

    QAESEncryption cipher(Aes::Aes128, Aes::Ecb);
    QCOMPARE(cipher.parent(), nullptr);
}

// The moc include that follows is required because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
MORVEK_TEST_MAIN(TestQAESEncryption)
#include "tst_qaesencryption.moc"
