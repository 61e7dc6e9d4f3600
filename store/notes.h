#pragma once

#include <QHash>
#include <QString>

// The user's notes on transfers, kept in wallet-data.db. A note belongs to a transfer by its
// transaction id and its unit (MVK or the token's symbol): one transaction may move the coin and a
// token, and each gets a note of its own.
namespace Notes {

// The longest note kept, in characters; a longer one is cut there.
constexpr qsizetype maxLength = 200;

struct Key
{
    QString txHash;
    QString unit;

    friend bool operator==(const Key &a, const Key &b)
    {
        return a.txHash == b.txHash && a.unit == b.unit;
    }
    friend size_t qHash(const Key &key, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, key.txHash, key.unit);
    }
};

using Map = QHash<Key, QString>;

// What a typed or stored text is kept as: one line of plain text, every line break, tab and other
// control character a blank, no blanks at either end, at most maxLength characters (a character
// outside the basic plane is never cut in two).
QString normalized(const QString &text);

// Every note of the file, each as normalized() gives it; none when the file is not usable.
Map readAll();

// Keeps `text`, normalized, as the note of `key`, or forgets the key's note when nothing is left of
// it; one transaction. False when the file is not usable or the write failed: the file is then as
// it was.
bool write(const Key &key, const QString &text);

} // namespace Notes
