#include "app/mainwindow.h"

#include "store/qaesencryption.h"

#include <QByteArray>
#include <QCryptographicHash>

// ENC_PASSWORD and ENC_PRIV_KEY of existing wallet files are exactly what these produce, so none of
// the hashes, encodings or cipher settings may change: a wallet sealed before would no longer open.
// The digest reads the password as UTF-8 while the key reads it in the local 8-bit encoding; the two
// differ only for non-ASCII passwords under a non-UTF-8 locale, and stored wallets depend on that
// pairing as it is.

namespace {

QByteArray sealingKey(const QString &password)
{
    // The whole 32-byte digest goes to the cipher, which takes its first 16 bytes as the AES-128 key.
    return QCryptographicHash::hash(password.toLocal8Bit(), QCryptographicHash::Sha256);
}

} // namespace

QString MainWindow::passwordDigest(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// No salt, IV or check value: the same key under the same password always seals to the same text.
QString MainWindow::sealPrivateKey(const QString &privateKey, const QString &password)
{
    QAESEncryption cipher(QAESEncryption::Aes128, QAESEncryption::Ecb, QAESEncryption::IsoPadding);
    const QByteArray sealed = cipher.encrypt(privateKey.toLocal8Bit(), sealingKey(password), QByteArray());
    return QString::fromLatin1(sealed.toHex());
}

// A wrong password gives garbled text, not an error: only the password digest can tell.
QString MainWindow::unsealPrivateKey(const QString &sealedKey, const QString &password)
{
    QAESEncryption cipher(QAESEncryption::Aes128, QAESEncryption::Ecb, QAESEncryption::IsoPadding);
    const QByteArray sealed = QByteArray::fromHex(sealedKey.toUtf8());
    const QByteArray plain = cipher.decrypt(sealed, sealingKey(password), QByteArray());
    return QString::fromUtf8(cipher.stripPadding(plain));
}
