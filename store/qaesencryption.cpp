/*
 * Encrypts and decrypts byte arrays with AES in the Ecb, Cbc, Cfb and Ofb modes, and adds or
 * strips three kinds of padding. The constructor turns the level into key and round sizes; encrypt
 * then checks the iv, expands the key, pads the text and sends it block by block through cipher,
 * while decrypt walks the same blocks back and leaves the padding on. cipher and invCipher point
 * m_state at their own output array, and the round steps change that array in place. m_state
 * belongs to the object, so two calls on one object must not overlap.
 */
#include "store/qaesencryption.h"

#include <cstring>

namespace {

// FIPS-197, figures 7 and 14.
const quint8 forwardSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

// The reverse lookup of forwardSbox: inverseSbox[forwardSbox[x]] must be x for every byte, or
// invSubBytes would not undo subBytes. Change neither table without the other.
const quint8 inverseSbox[256] = {
    0x52, 0x09, 0x6a, 0xd5, 0x30, 0x36, 0xa5, 0x38, 0xbf, 0x40, 0xa3, 0x9e, 0x81, 0xf3, 0xd7, 0xfb,
    0x7c, 0xe3, 0x39, 0x82, 0x9b, 0x2f, 0xff, 0x87, 0x34, 0x8e, 0x43, 0x44, 0xc4, 0xde, 0xe9, 0xcb,
    0x54, 0x7b, 0x94, 0x32, 0xa6, 0xc2, 0x23, 0x3d, 0xee, 0x4c, 0x95, 0x0b, 0x42, 0xfa, 0xc3, 0x4e,
    0x08, 0x2e, 0xa1, 0x66, 0x28, 0xd9, 0x24, 0xb2, 0x76, 0x5b, 0xa2, 0x49, 0x6d, 0x8b, 0xd1, 0x25,
    0x72, 0xf8, 0xf6, 0x64, 0x86, 0x68, 0x98, 0x16, 0xd4, 0xa4, 0x5c, 0xcc, 0x5d, 0x65, 0xb6, 0x92,
    0x6c, 0x70, 0x48, 0x50, 0xfd, 0xed, 0xb9, 0xda, 0x5e, 0x15, 0x46, 0x57, 0xa7, 0x8d, 0x9d, 0x84,
    0x90, 0xd8, 0xab, 0x00, 0x8c, 0xbc, 0xd3, 0x0a, 0xf7, 0xe4, 0x58, 0x05, 0xb8, 0xb3, 0x45, 0x06,
    0xd0, 0x2c, 0x1e, 0x8f, 0xca, 0x3f, 0x0f, 0x02, 0xc1, 0xaf, 0xbd, 0x03, 0x01, 0x13, 0x8a, 0x6b,
    0x3a, 0x91, 0x11, 0x41, 0x4f, 0x67, 0xdc, 0xea, 0x97, 0xf2, 0xcf, 0xce, 0xf0, 0xb4, 0xe6, 0x73,
    0x96, 0xac, 0x74, 0x22, 0xe7, 0xad, 0x35, 0x85, 0xe2, 0xf9, 0x37, 0xe8, 0x1c, 0x75, 0xdf, 0x6e,
    0x47, 0xf1, 0x1a, 0x71, 0x1d, 0x29, 0xc5, 0x89, 0x6f, 0xb7, 0x62, 0x0e, 0xaa, 0x18, 0xbe, 0x1b,
    0xfc, 0x56, 0x3e, 0x4b, 0xc6, 0xd2, 0x79, 0x20, 0x9a, 0xdb, 0xc0, 0xfe, 0x78, 0xcd, 0x5a, 0xf4,
    0x1f, 0xdd, 0xa8, 0x33, 0x88, 0x07, 0xc7, 0x31, 0xb1, 0x12, 0x10, 0x59, 0x27, 0x80, 0xec, 0x5f,
    0x60, 0x51, 0x7f, 0xa9, 0x19, 0xb5, 0x4a, 0x0d, 0x2d, 0xe5, 0x7a, 0x9f, 0x93, 0xc9, 0x9c, 0xef,
    0xa0, 0xe0, 0x3b, 0x4d, 0xae, 0x2a, 0xf5, 0xb0, 0xc8, 0xeb, 0xbb, 0x3c, 0x83, 0x53, 0x99, 0x61,
    0x17, 0x2b, 0x04, 0x7e, 0xba, 0x77, 0xd6, 0x26, 0xe1, 0x69, 0x14, 0x63, 0x55, 0x21, 0x0c, 0x7d,
};

// Entry 0 is never used by the key expansion; entries 11 to 13 only complete the sequence.
const quint8 roundConstants[14] = {
    0x8d, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36, 0x6c, 0xd8, 0xab,
};

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
quint8 xtime(quint8 x)
{
    // The shift is done in int, so a set top bit lands in bit 8; the cast drops it and the 0x1b
    // folds it back in. For 0xc3: 0x186 ^ 0x1b = 0x19d, stored as 0x9d.
    return quint8((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Adds up, by xor, the doublings of x that the set bits of y select. For y = 13 (binary 1101)
// these are x, x doubled twice and x doubled three times, so multiply(0x02, 13) is 0x02 ^ 0x08 ^
// 0x10 = 0x1a. The loop ends once y has no bits left, and y = 0 gives 0.
quint8 multiply(quint8 x, quint8 y)
{
    quint8 product = 0;
    while (y) {
        if (y & 1)
            product ^= x;
        x = xtime(x);
        y >>= 1;
    }
    return product;
}

// Over the shorter of the two, so a short last piece of Cfb or Ofb takes only as much keystream
// as it has bytes.
QByteArray xorBytes(const QByteArray &a, const QByteArray &b)
{
    const qsizetype length = qMin(a.size(), b.size());
    // Left uninitialized because the loop below writes each byte.
    QByteArray result(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        result[i] = char(a.at(i) ^ b.at(i));
    return result;
}

} // namespace

// Sets the three sizes that the rest of the class relies on: m_nk, the key length in 4-byte words;
// m_keyLen, the same in bytes; and m_nr, the number of rounds, which is m_nk + 6. They must stay
// in step, since expandKey copies m_keyLen bytes and then goes on from word m_nk.
QAESEncryption::QAESEncryption(QAESEncryption::Level level, QAESEncryption::Mode mode,
                               QAESEncryption::Padding padding)
    : m_level(level)
    , m_mode(mode)
    , m_padding(padding)
{
    switch (level) {
    case Aes192:
        m_nk = 6;
        m_keyLen = 24;
        m_nr = 12;
        break;
    case Aes256:
        m_nk = 8;
        m_keyLen = 32;
        m_nr = 14;
        break;
    default: // Aes128, and any value that is not a level
        m_nk = 4;
        m_keyLen = 16;
        m_nr = 10;
        break;
    }

    // The count comes from the member, so a member array must not be longer than the table it is
    // filled from.
    std::memcpy(m_sbox, forwardSbox, sizeof m_sbox);
    std::memcpy(m_invSbox, inverseSbox, sizeof m_invSbox);
    std::memcpy(m_rcon, roundConstants, sizeof m_rcon);
}

QByteArray QAESEncryption::encryptWith(QAESEncryption::Level level, QAESEncryption::Mode mode,
                                       const QByteArray &rawText, const QByteArray &key,
                                       const QByteArray &iv, QAESEncryption::Padding padding)
{
    return QAESEncryption(level, mode, padding).encrypt(rawText, key, iv);
}

QByteArray QAESEncryption::decryptWith(QAESEncryption::Level level, QAESEncryption::Mode mode,
                                       const QByteArray &rawText, const QByteArray &key,
                                       const QByteArray &iv, QAESEncryption::Padding padding)
{
    return QAESEncryption(level, mode, padding).decrypt(rawText, key, iv);
}

// The mode plays no part in the key schedule; it is taken here just to build the object. A key
// that is too short gives an empty array, as in expandKey.
QByteArray QAESEncryption::expandKeyFor(QAESEncryption::Level level, QAESEncryption::Mode mode,
                                        const QByteArray &key)
{
    return QAESEncryption(level, mode).expandKey(key);
}

// Undoes what padded adds. Where the end of the text does not look like the given padding, the
// text comes back as it is, with no sign of failure.
QByteArray QAESEncryption::stripPaddingOf(const QByteArray &text, QAESEncryption::Padding padding)
{
    // The Pkcs7 case reads the last byte, which an empty text does not have.
    if (text.isEmpty())
        return text;

    switch (padding) {
    case ZeroPadding: {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == '\0')
            --end;
        return text.left(end);
    }
    case Pkcs7Padding: {
        // Read as signed, so a last byte of 0x80 or more never removes anything.
        const int count = qint8(text.at(text.size() - 1));
        // A count of 0 or one beyond the text is not padding. A 16-byte text ending in 0x05 keeps
        // its first 11 bytes.
        if (count >= 1 && count <= text.size())
            return text.left(text.size() - count);
        return text;
    }
    case IsoPadding: {
        qsizetype last = text.size() - 1;
        while (last >= 0 && text.at(last) == '\0')
            --last;
        // The zeros are skipped first, then the marker must follow. For 'a', 'b', 0x80, 0, 0 the
        // walk stops at index 2 and the first two bytes are kept. A text of zeros alone leaves
        // last at -1 and is returned whole, as is one without a marker, which is how padded leaves
        // whole blocks.
        if (last >= 0 && quint8(text.at(last)) == 0x80)
            return text.left(last);
        return text;
    }
    default:
        return text;
    }
}

// Gives two lowercase digits for each byte: 0x0a, 0xff becomes "0aff". A null pointer or a length
// of 0 or less gives a null string.
QString QAESEncryption::toHexString(const quint8 *bytes, int length)
{
    if (!bytes || length <= 0)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), length).toHex());
}

// The result is as long as the padded text, in whole blocks for all four modes. It is empty when
// the iv or the key is refused, and also when an empty text gets no padding, so a caller must not
// read an empty result as one or the other.
QByteArray QAESEncryption::encrypt(const QByteArray &rawText, const QByteArray &key,
                                   const QByteArray &iv)
{
    // A mode numbered above Ecb needs an iv of exactly one block; Ecb ignores whatever iv is
    // passed.
    if (m_mode > Ecb && iv.size() != m_blocklen)
        return QByteArray();

    const QByteArray expandedKey = expandKey(key);
    if (expandedKey.isEmpty())
        return QByteArray();

    const QByteArray text = padded(rawText);
    QByteArray result;
    result.reserve(text.size());

    switch (m_mode) {
    case Ecb:
        for (qsizetype i = 0; i < text.size(); i += m_blocklen)
            result.append(cipher(expandedKey, text.mid(i, m_blocklen)));
        break;
    case Cbc: {
        QByteArray chain = iv;
        for (qsizetype i = 0; i < text.size(); i += m_blocklen) {
            // Each block is mixed with the encrypted block before it, the first with the iv, so
            // the blocks must be handled in order.
            chain = cipher(expandedKey, xorBytes(text.mid(i, m_blocklen), chain));
            result.append(chain);
        }
        break;
    }
    case Cfb: {
        QByteArray chain = iv;
        for (qsizetype i = 0; i < text.size(); i += m_blocklen) {
            // The cipher runs over the previous output, not over the text, and the text is then
            // xored on. decrypt can therefore rebuild the same keystream from the encrypted
            // pieces.
            chain = xorBytes(text.mid(i, m_blocklen), cipher(expandedKey, chain));
            result.append(chain);
        }
        break;
    }
    case Ofb: {
        QByteArray keystream = iv;
        for (qsizetype i = 0; i < text.size(); i += m_blocklen) {
            // The keystream feeds only on itself and never sees the text, which is why decrypt
            // performs the very same steps.
            keystream = cipher(expandedKey, keystream);
            result.append(xorBytes(text.mid(i, m_blocklen), keystream));
        }
        break;
    }
    default:
        return QByteArray();
    }
    return result;
}

// Returns the text with its padding still on; the caller removes it with stripPadding. With a
// rawText of 40 bytes, Ecb and Cbc give 32 bytes, while Cfb and Ofb give all 40.
QByteArray QAESEncryption::decrypt(const QByteArray &rawText, const QByteArray &key,
                                   const QByteArray &iv)
{
    if (m_mode > Ecb && iv.size() != m_blocklen)
        return QByteArray();

    const QByteArray expandedKey = expandKey(key);
    if (expandedKey.isEmpty())
        return QByteArray();

    QByteArray result;
    result.reserve(rawText.size());

    // Ecb and Cbc stop before a trailing partial piece: the inverse cipher needs a whole block.
    switch (m_mode) {
    case Ecb:
        for (qsizetype i = 0; i + m_blocklen <= rawText.size(); i += m_blocklen)
            result.append(invCipher(expandedKey, rawText.mid(i, m_blocklen)));
        break;
    case Cbc: {
        QByteArray chain = iv;
        for (qsizetype i = 0; i + m_blocklen <= rawText.size(); i += m_blocklen) {
            const QByteArray block = rawText.mid(i, m_blocklen);
            result.append(xorBytes(invCipher(expandedKey, block), chain));
            // The next block needs this one in its encrypted form, so it is the input that is kept
            // and not the decrypted result.
            chain = block;
        }
        break;
    }
    case Cfb: {
        // Only the last piece may be short, and it never feeds the cipher.
        QByteArray chain = iv;
        for (qsizetype i = 0; i < rawText.size(); i += m_blocklen) {
            const QByteArray piece = rawText.mid(i, m_blocklen);
            // The forward cipher is right here, and in Ofb below: both directions xor with the
            // same keystream, so invCipher has no part in these modes.
            result.append(xorBytes(piece, cipher(expandedKey, chain)));
            chain = piece;
        }
        break;
    }
    case Ofb: {
        QByteArray keystream = iv;
        for (qsizetype i = 0; i < rawText.size(); i += m_blocklen) {
            keystream = cipher(expandedKey, keystream);
            result.append(xorBytes(rawText.mid(i, m_blocklen), keystream));
        }
        break;
    }
    default:
        return QByteArray();
    }
    return result;
}

QByteArray QAESEncryption::stripPadding(const QByteArray &rawText) const
{
    return stripPaddingOf(rawText, QAESEncryption::Padding(m_padding));
}

// Produces one round key of m_blocklen bytes for each addRoundKey call, m_nr + 1 in all, laid end
// to end: 44 words or 176 bytes for Aes128, 52 words for Aes192 and 60 for Aes256. The key itself
// forms the first m_nk words. Bytes of a key beyond m_keyLen are ignored.
QByteArray QAESEncryption::expandKey(const QByteArray &key) const
{
    // Refused rather than filled up: the schedule would otherwise read past the key's end.
    if (key.size() < m_keyLen)
        return QByteArray();

    const int words = (m_nr + 1) * m_nb;
    QByteArray roundKeys(words * 4, '\0');
    quint8 *w = reinterpret_cast<quint8 *>(roundKeys.data());
    std::memcpy(w, key.constData(), size_t(m_keyLen));

    for (int i = m_nk; i < words; ++i) {
        quint8 temp[4];
        std::memcpy(temp, w + 4 * (i - 1), 4);
        if (i % m_nk == 0) {
            // temp is rotated by one byte and substituted in place. temp[0] is overwritten first
            // but still needed for temp[3], so it is saved. i / m_nk starts at 1 and reaches 10 at
            // most, for Aes128 at word 40.
            const quint8 first = temp[0];
            temp[0] = quint8(m_sbox[temp[1]] ^ m_rcon[i / m_nk]);
            temp[1] = m_sbox[temp[2]];
            temp[2] = m_sbox[temp[3]];
            temp[3] = m_sbox[first];
        } else if (m_level == Aes256 && i % m_nk == 4) {
            for (quint8 &byte : temp)
                byte = m_sbox[byte];
        }
        // Each new word is the word m_nk places back xored with temp, so words must be made in
        // rising order.
        for (int j = 0; j < 4; ++j)
            w[4 * i + j] = quint8(w[4 * (i - m_nk) + j] ^ temp[j]);
    }
    return roundKeys;
}

QByteArray QAESEncryption::padded(const QByteArray &rawText) const
{
    // The outer remainder turns a full block into 0: 20 bytes lack 12, while 32 bytes lack 16 % 16
    // = 0. An empty text lacks 0 too.
    const int missing = int((m_blocklen - rawText.size() % m_blocklen) % m_blocklen);
    QByteArray text = rawText;

    switch (m_padding) {
    case Pkcs7Padding: {
        // A text of whole blocks gets a whole block, so the last byte always tells the count.
        const int count = missing == 0 ? m_blocklen : missing;
        text.append(QByteArray(count, char(count)));
        break;
    }
    case IsoPadding:
        // Nothing at all for whole blocks: the stored private keys were sealed this way.
        if (missing > 0) {
            // The marker counts as one of the missing bytes: 20 bytes get 0x80 and 11 zeros, and
            // 15 bytes get the marker alone.
            text.append(char(0x80));
            text.append(QByteArray(missing - 1, '\0'));
        }
        break;
    default: // ZeroPadding, and any value that is not a padding
        text.append(QByteArray(missing, '\0'));
        break;
    }
    return text;
}

// The block is a copy of the input, so the caller's array is never written.
QByteArray QAESEncryption::cipher(const QByteArray &expandedKey, const QByteArray &in)
{
    Q_ASSERT(in.size() == m_blocklen);
    QByteArray output = in;
    // data() detaches output from the array it shares with in, so the round steps write to a
    // private copy. The pointer is valid only while output lives and is not reallocated, hence the
    // reset to null before returning.
    m_state = reinterpret_cast<quint8 *>(output.data());

    addRoundKey(0, expandedKey);
    for (int round = 1; round < m_nr; ++round) {
        subBytes();
        shiftRows();
        mixColumns();
        addRoundKey(round, expandedKey);
    }
    // The last round leaves out mixColumns, and invCipher counts on that: it starts with no
    // invMixColumns to match.
    subBytes();
    shiftRows();
    addRoundKey(m_nr, expandedKey);

    m_state = nullptr;
    return output;
}

// Runs the steps of cipher backwards, with the round keys from m_nr down to 0. Within a round the
// key must come off before invMixColumns, because cipher mixed the columns before adding it.
QByteArray QAESEncryption::invCipher(const QByteArray &expandedKey, const QByteArray &in)
{
    Q_ASSERT(in.size() == m_blocklen);
    QByteArray output = in;
    m_state = reinterpret_cast<quint8 *>(output.data());

    addRoundKey(m_nr, expandedKey);
    for (int round = m_nr - 1; round > 0; --round) {
        invShiftRows();
        invSubBytes();
        addRoundKey(round, expandedKey);
        invMixColumns();
    }
    invShiftRows();
    invSubBytes();
    addRoundKey(0, expandedKey);

    m_state = nullptr;
    return output;
}

// The state holds the block column by column: byte k is row k % 4 of column k / 4.

void QAESEncryption::addRoundKey(int round, const QByteArray &expandedKey)
{
    // Round keys lie one block apart, so round 10 of Aes128 reads bytes 160 to 175, the last of
    // its 176.
    const quint8 *roundKey = reinterpret_cast<const quint8 *>(expandedKey.constData()) + round * m_blocklen;
    for (int k = 0; k < m_blocklen; ++k)
        m_state[k] ^= roundKey[k];
}

void QAESEncryption::subBytes()
{
    for (int k = 0; k < m_blocklen; ++k)
        m_state[k] = m_sbox[m_state[k]];
}

void QAESEncryption::invSubBytes()
{
    for (int k = 0; k < m_blocklen; ++k)
        m_state[k] = m_invSbox[m_state[k]];
}

// Row r moves r places to the left.
void QAESEncryption::shiftRows()
{
    // The old state is copied because the moves overlap: a byte written for one column is still to
    // be read for another.
    quint8 old[16];
    std::memcpy(old, m_state, sizeof old);
    for (int column = 0; column < m_nb; ++column) {
        // Row 0 does not move and is skipped. In column 0, row 1 takes byte 5 into byte 1;
        // invShiftRows sends byte 1 back to byte 5.
        for (int row = 1; row < 4; ++row)
            m_state[4 * column + row] = old[4 * ((column + row) % m_nb) + row];
    }
}

void QAESEncryption::invShiftRows()
{
    quint8 old[16];
    std::memcpy(old, m_state, sizeof old);
    for (int column = 0; column < m_nb; ++column) {
        for (int row = 1; row < 4; ++row)
            m_state[4 * ((column + row) % m_nb) + row] = old[4 * column + row];
    }
}

void QAESEncryption::mixColumns()
{
    for (int column = 0; column < m_nb; ++column) {
        quint8 *a = m_state + 4 * column;
        // All four bytes are read before any is written, since each result depends on the whole
        // column.
        const quint8 a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        // xtime(x) is x times 2 and xtime(x) ^ x is x times 3, so the factors are 2, 3, 1, 1,
        // moved one place to the right for each further row. A column 1, 0, 0, 0 becomes 2, 1, 1,
        // 3.
        a[0] = quint8(xtime(a0) ^ (xtime(a1) ^ a1) ^ a2 ^ a3);
        a[1] = quint8(a0 ^ xtime(a1) ^ (xtime(a2) ^ a2) ^ a3);
        a[2] = quint8(a0 ^ a1 ^ xtime(a2) ^ (xtime(a3) ^ a3));
        a[3] = quint8((xtime(a0) ^ a0) ^ a1 ^ a2 ^ xtime(a3));
    }
}

void QAESEncryption::invMixColumns()
{
    for (int column = 0; column < m_nb; ++column) {
        quint8 *a = m_state + 4 * column;
        const quint8 a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        // The factors 14, 11, 13, 9 undo those of mixColumns and shift by row in the same way. For
        // 2, 1, 1, 3 the first byte is 0x1c ^ 0x0b ^ 0x0d ^ 0x1b = 1, the value mixColumns began
        // with.
        a[0] = quint8(multiply(a0, 14) ^ multiply(a1, 11) ^ multiply(a2, 13) ^ multiply(a3, 9));
        a[1] = quint8(multiply(a0, 9) ^ multiply(a1, 14) ^ multiply(a2, 11) ^ multiply(a3, 13));
        a[2] = quint8(multiply(a0, 13) ^ multiply(a1, 9) ^ multiply(a2, 14) ^ multiply(a3, 11));
        a[3] = quint8(multiply(a0, 11) ^ multiply(a1, 13) ^ multiply(a2, 9) ^ multiply(a3, 14));
    }
}
