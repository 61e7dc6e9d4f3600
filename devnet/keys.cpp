/*
 * Converts one random secret between its forms: a private key text, a 24-word phrase, and the
 * address derived from it. Key and phrase can be turned back into the secret, each guarded by a
 * checksum; the address is a hash and cannot. Base58 with a four-byte double SHA-256 checksum
 * carries keys and addresses, while content ids use Base58 without it. The decoding functions
 * return false on bad input and write their output just when they succeed.
 */
#include "keys.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <cstring>
#include <vector>

namespace Keys {

namespace {

const char alphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

constexpr char privateKeyVersion = char(0x80);
constexpr char compressedFlag = char(0x01);
// A version byte whose 25-byte payloads all encode to 34 characters starting with "Z" (0x51 would
// do as well).
constexpr char addressVersion = char(0x50);
// The BLAKE2b-160 hash an address carries after its version.
constexpr int addressHashSize = 20;

// Rounds up to whole 32-bit words: 5 bytes draw 2 words and keep the first 5 of their 8 bytes.
// QByteArray copies them before the vector goes.
QByteArray randomBytes(int size)
{
    std::vector<quint32> words(size_t(size + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), size);
}

QByteArray doubleSha256(const QByteArray &data)
{
    return QCryptographicHash::hash(QCryptographicHash::hash(data, QCryptographicHash::Sha256),
                                    QCryptographicHash::Sha256);
}

// The BIP39 English list: a known scheme with published test vectors, and a phrase of real words is
// easier to copy by hand. Its origin and licence are in LICENSE-bip39-english.txt beside it.
const QStringList &wordList()
{
    // Loaded once, on first use. A word's position is its 11-bit value, so reordering the list
    // would change what existing phrases mean.
    static const QStringList words = [] {
        QFile file(QStringLiteral(":/devnet/bip39-english.txt"));
        QStringList list;
        if (file.open(QIODevice::ReadOnly))
            list = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        Q_ASSERT(list.size() == 2048);
        return list;
    }();
    return words;
}

}   // namespace

// Leading zero bytes do not change the number, so they are counted and written as "1" each. Bytes
// 00 01 00 are one zero and the number 256 = 4 * 58 + 24, which gives "15R".
QString base58Encode(const QByteArray &bytes)
{
    int zeros = 0;
    while (zeros < bytes.size() && bytes.at(zeros) == 0)
        ++zeros;
    // Base-58 digits, least significant first; each input byte multiplies the number by 256.
    std::vector<int> digits;
    for (int i = zeros; i < bytes.size(); ++i) {
        int carry = static_cast<unsigned char>(bytes.at(i));
        for (int &digit : digits) {
            carry += digit * 256;
            digit = carry % 58;
            carry /= 58;
        }
        while (carry > 0) {
            digits.push_back(carry % 58);
            carry /= 58;
        }
    }
    QString text(zeros, QLatin1Char('1'));
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text.append(QLatin1Char(alphabet[*it]));
    return text;
}

// Mirrors base58Encode: "15R" gives one zero byte, then 4 * 58 + 24 = 256 as 01 00.
bool base58Decode(const QString &text, QByteArray *bytes)
{
    int ones = 0;
    while (ones < text.size() && text.at(ones) == QLatin1Char('1'))
        ++ones;
    std::vector<int> values;   // base-256 digits, least significant first
    for (int i = ones; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // strchr also finds the terminating zero, so a null character is excluded first; the limit
        // of 128 keeps the cast to char from turning another character into a valid one.
        const char *found
            = c.unicode() < 128 && c.unicode() != 0 ? std::strchr(alphabet, char(c.unicode())) : nullptr;
        if (!found)
            return false;
        int carry = int(found - alphabet);
        for (int &value : values) {
            carry += value * 58;
            value = carry & 0xff;
            carry >>= 8;
        }
        while (carry > 0) {
            values.push_back(carry & 0xff);
            carry >>= 8;
        }
    }
    QByteArray result(ones, '\0');
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        result.append(char(*it));
    *bytes = result;
    return true;
}

QString base58CheckEncode(const QByteArray &payload)
{
    return base58Encode(payload + doubleSha256(payload).left(4));
}

bool base58CheckDecode(const QString &text, QByteArray *payload)
{
    QByteArray bytes;
    // Four checksum bytes and at least one byte of payload.
    if (!base58Decode(text, &bytes) || bytes.size() < 5)
        return false;
    const QByteArray body = bytes.left(bytes.size() - 4);
    if (doubleSha256(body).left(4) != bytes.right(4))
        return false;
    *payload = body;
    return true;
}

QByteArray randomSecret()
{
    return randomBytes(secretSize);
}

QString privateKeyText(const QByteArray &secret)
{
    return base58CheckEncode(privateKeyVersion + secret + compressedFlag);
}

bool secretFromPrivateKey(const QString &text, QByteArray *secret)
{
    QByteArray payload;
    if (text.size() != 52 || !base58CheckDecode(text, &payload))
        return false;
    // The exact size makes sure mid() below yields a full secret between the version and the flag.
    if (payload.size() != secretSize + 2 || payload.front() != privateKeyVersion
        || payload.back() != compressedFlag)
        return false;
    *secret = payload.mid(1, secretSize);
    return true;
}

// The same secret gives the same address each time, which is what lets a key prove that it owns
// one.
QString addressOf(const QByteArray &secret)
{
    const QByteArray hash = QCryptographicHash::hash(
        QCryptographicHash::hash(secret, QCryptographicHash::Sha256), QCryptographicHash::Blake2b_160);
    return base58CheckEncode(addressVersion + hash);
}

// Tests the shape alone. A small "l" or a "0", which Base58 lacks, matches here and fails when
// isCheckedAddress decodes it.
bool isAddress(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A(Z)[a-zA-HJ-NP-Z0-9]{33}\\z"));
    return pattern.match(text).hasMatch();
}

bool isCheckedAddress(const QString &text)
{
    QByteArray payload;
    if (!isAddress(text) || !base58CheckDecode(text, &payload))
        return false;
    return payload.size() == 1 + addressHashSize && payload.front() == addressVersion;
}

QString mnemonicOf(const QByteArray &secret)
{
    Q_ASSERT(secret.size() == secretSize);
    // 256 bits of secret and 8 of checksum make 264, exactly 24 words of 11 bits.
    const QByteArray bits = secret + QCryptographicHash::hash(secret, QCryptographicHash::Sha256).left(1);
    const QStringList &words = wordList();
    QStringList phrase;
    for (int word = 0; word < 24; ++word) {
        int index = 0;
        // Reads the highest bit first. Word 1 covers bits 11 to 21: the last five of byte 1 and
        // the first six of byte 2.
        for (int bit = word * 11; bit < word * 11 + 11; ++bit)
            index = (index << 1) | ((static_cast<unsigned char>(bits.at(bit / 8)) >> (7 - bit % 8)) & 1);
        phrase.append(words.at(index));
    }
    return phrase.join(QLatin1Char(' '));
}

bool secretFromMnemonic(const QString &phrase, QByteArray *secret)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Capitals, line breaks and repeated blanks in a typed phrase make no difference.
    const QStringList typed = phrase.toLower().split(blanks, Qt::SkipEmptyParts);
    if (typed.size() != 24)
        return false;
    const QStringList &words = wordList();
    QByteArray bits(33, '\0');
    for (int word = 0; word < 24; ++word) {
        const int index = int(words.indexOf(typed.at(word)));
        if (index < 0)
            return false;
        for (int i = 0; i < 11; ++i) {
            // Puts the bits back where mnemonicOf read them: index 1 as the first word sets bit
            // 10, which is 0x20 in byte 1.
            if (index & (1 << (10 - i))) {
                const int bit = word * 11 + i;
                bits[bit / 8] = char(bits.at(bit / 8) | (0x80 >> (bit % 8)));
            }
        }
    }
    const QByteArray entropy = bits.left(secretSize);
    // One checksum byte catches most slips, yet about one in 256 wrong phrases made of listed
    // words still passes.
    if (QCryptographicHash::hash(entropy, QCryptographicHash::Sha256).left(1) != bits.right(1))
        return false;
    *secret = entropy;
    return true;
}

QString contentId(const QByteArray &data)
{
    // The prefix is the multihash header for SHA-256 and its 32-byte length. The id depends on the
    // data alone, so equal pictures share one.
    const QByteArray multihash
        = QByteArray("\x12\x20", 2) + QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    return base58Encode(multihash);
}

QString randomTxId()
{
    // Random, not a hash of the transfer, so two identical payments can have different ids; 32
    // bytes give 64 hex digits.
    return QString::fromLatin1(randomBytes(32).toHex());
}

}   // namespace Keys
