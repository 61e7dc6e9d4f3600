#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// AES (FIPS-197) over byte arrays: three key sizes, four modes of operation, three paddings.
// A plain byte-oriented implementation with its tables held by each object, and no instructions
// particular to one processor. The wallet uses one configuration only (Aes128, Ecb, IsoPadding,
// no IV) to seal the private key, and the stored wallets depend on its output byte for byte.
//
// The enumerations have int as their underlying type so that any integer may be passed and stored:
// a level outside 0 to 2 works as Aes128, a mode outside 0 to 3 gives an empty result, and a padding
// outside 0 to 2 pads with zero bytes on encrypt while stripPaddingOf leaves the text unchanged.
//
// Padding is applied in every mode, Cfb and Ofb included, so a cipher text from encrypt is always a
// whole number of 16-byte blocks. decrypt leaves the padding on; stripPadding is the caller's step.
//
// Keys: only the first key-length bytes (16, 24 or 32 by level) are used, further bytes are ignored.
// A key shorter than the level's key length is refused: encrypt, decrypt and expandKey return an
// empty array and read nothing of it, rather than padding it with bytes the caller never chose.
//
// Cipher texts whose length is not a multiple of 16: Cfb and Ofb decipher them to the same length.
// In Ecb and Cbc a trailing partial piece cannot be deciphered; it is neither read nor written, and
// the result holds only the deciphered whole blocks before it (a cipher text shorter than 16 bytes
// gives an empty result). Whole blocks come out as they would without the partial piece.
//
// There is no integrity protection: a wrong key yields bytes of the right length that cannot be told
// from a right result. One object serves one call at a time; nothing survives from one call to the
// next (no key, IV, round keys or chaining value is retained).
class QAESEncryption : public QObject
{
    Q_OBJECT

public:
    enum Level : int {
        Aes128 = 0,
        Aes192 = 1,
        Aes256 = 2,
    };

    enum Mode : int {
        Ecb = 0,
        Cbc = 1,
        Cfb = 2, // 128-bit segments
        Ofb = 3,
    };

    enum Padding : int {
        ZeroPadding = 0,
        Pkcs7Padding = 1,
        IsoPadding = 2, // 0x80, then zero bytes; nothing at all for a text of whole blocks
    };

    QAESEncryption(QAESEncryption::Level level, QAESEncryption::Mode mode,
                   QAESEncryption::Padding padding = QAESEncryption::IsoPadding);

    static QByteArray encryptWith(QAESEncryption::Level level, QAESEncryption::Mode mode,
                                  const QByteArray &rawText, const QByteArray &key,
                                  const QByteArray &iv = QByteArray(),
                                  QAESEncryption::Padding padding = QAESEncryption::IsoPadding);
    // The padding is not used: decryption leaves it on.
    static QByteArray decryptWith(QAESEncryption::Level level, QAESEncryption::Mode mode,
                                  const QByteArray &rawText, const QByteArray &key,
                                  const QByteArray &iv = QByteArray(),
                                  QAESEncryption::Padding padding = QAESEncryption::IsoPadding);
    static QByteArray expandKeyFor(QAESEncryption::Level level, QAESEncryption::Mode mode,
                                   const QByteArray &key);
    static QByteArray stripPaddingOf(const QByteArray &text, QAESEncryption::Padding padding);
    // Lower-case hexadecimal of the first length bytes; a diagnostic aid.
    static QString toHexString(const quint8 *bytes, int length);

    // The IV must be exactly 16 bytes in Cbc, Cfb and Ofb, otherwise the result is empty; Ecb ignores it.
    QByteArray encrypt(const QByteArray &rawText, const QByteArray &key,
                       const QByteArray &iv = QByteArray());
    QByteArray decrypt(const QByteArray &rawText, const QByteArray &key,
                       const QByteArray &iv = QByteArray());
    QByteArray stripPadding(const QByteArray &rawText) const;
    // The round keys, (rounds + 1) * 16 bytes; empty for a key shorter than the key length.
    QByteArray expandKey(const QByteArray &key) const;

private:
    QByteArray padded(const QByteArray &rawText) const;

    QByteArray cipher(const QByteArray &expandedKey, const QByteArray &in);
    QByteArray invCipher(const QByteArray &expandedKey, const QByteArray &in);

    void addRoundKey(int round, const QByteArray &expandedKey);
    void subBytes();
    void shiftRows();
    void mixColumns();
    void invSubBytes();
    void invShiftRows();
    void invMixColumns();

    int m_nb = 4;
    int m_blocklen = 16;
    int m_level;
    int m_mode;
    int m_nk;
    int m_keyLen;
    int m_nr;
    int m_padding;
    quint8 *m_state = nullptr; // the block being transformed; meaningful only during a block operation

    quint8 m_sbox[256];
    quint8 m_invSbox[256];
    quint8 m_rcon[14];
};
