#ifndef MORVEK_DEVNET_FORMBODY_H
#define MORVEK_DEVNET_FORMBODY_H

#include <QByteArray>
#include <QHash>
#include <QString>

namespace FormBody {

// "name=value" pairs joined by "&", decoded as application/x-www-form-urlencoded: a "+" is a space
// and "%XX" the byte it names, so a "+" that means itself comes as "%2B". The wallet sends its spaces
// as they are and percent-encodes only what would break the form ("%", "&", "+", "=" and control
// characters); curl --data-urlencode and browsers send a space as "+"; both read alike. The first of
// repeated names counts. False for a pair without "=".
bool parse(const QByteArray &body, QHash<QString, QString> *fields);

// A non-negative decimal number, digits with at most one point between them, as an integer count of
// 10^-decimals. False for anything else: a sign, an exponent, blanks, a comma, more significant
// fraction digits than `decimals` (zeros past them are fine), or a value too large for 64 bits.
bool parseAmount(const QString &text, int decimals, qint64 *units);

}   // namespace FormBody

#endif
