#ifndef MORVEK_DEVNET_KEYS_H
#define MORVEK_DEVNET_KEYS_H

#include <QByteArray>
#include <QString>

// The devnet's keys are 32 secret bytes. Everything a wallet sees is derived from them: the private
// key text, the address and the 24-word phrase. No elliptic curve is involved; the address is a hash
// of the secret, which is all a stand-in chain needs to tell an owner from a stranger.
namespace Keys {

constexpr int secretSize = 32;

QString base58Encode(const QByteArray &bytes);
// False for a character outside the alphabet.
bool base58Decode(const QString &text, QByteArray *bytes);

// Payload followed by the first four bytes of its double SHA-256.
QString base58CheckEncode(const QByteArray &payload);
bool base58CheckDecode(const QString &text, QByteArray *payload);

QByteArray randomSecret();

// 52 characters: version 0x80, the secret and the compression flag 0x01, base58check-encoded.
QString privateKeyText(const QByteArray &secret);
// False for anything that privateKeyText cannot have produced.
bool secretFromPrivateKey(const QString &text, QByteArray *secret);

// "Z" and 33 more characters: version 0x50 and a 20-byte hash of the secret, base58check-encoded.
QString addressOf(const QByteArray &secret);
// The shape a recipient address must have; says nothing about its checksum.
bool isAddress(const QString &text);
// The shape, and Base58Check with the address version and a 20-byte hash: what addressOf can have
// produced. A mistyped address fails it, as it would on a real chain.
bool isCheckedAddress(const QString &text);

// BIP39 with the English list: 256 bits of secret and 8 bits of checksum, 24 words.
QString mnemonicOf(const QByteArray &secret);
// Words may be separated by any run of blanks and line breaks and may be typed in capitals; false
// when there are not 24 words of the list or the checksum does not match.
bool secretFromMnemonic(const QString &phrase, QByteArray *secret);

// A CIDv0 of the data (base58 of the SHA-256 multihash): "Qm" and 44 more characters.
QString contentId(const QByteArray &data);

// 64 lower-case hex characters from the system's random source.
QString randomTxId();

}   // namespace Keys

#endif
