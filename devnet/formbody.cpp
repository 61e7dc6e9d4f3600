/*
 * Reads the text a form request carries: parse splits a body into decoded fields, and parseAmount
 * turns a decimal field into an integer count without passing through floating point.
 */
#include "formbody.h"

#include <QList>

namespace FormBody {

namespace {

QString decoded(QByteArray part)
{
    // Spaces first: a "%2B" must still become a "+" that stays one.
    part.replace('+', ' ');
    // Escapes become bytes first and text second, so a character spread over several escapes
    // survives: "%C3%A9" is one letter.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

}   // namespace

bool parse(const QByteArray &body, QHash<QString, QString> *fields)
{
    fields->clear();
    const QList<QByteArray> pairs = body.split('&');
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            return false;
        const QString name = decoded(pair.left(equals));
        if (!fields->contains(name))
            fields->insert(name, decoded(pair.mid(equals + 1)));
    }
    // On an earlier false, the map may hold the pairs read up to that point.
    return true;
}

bool parseAmount(const QString &text, int decimals, qint64 *units)
{
    if (decimals < 0 || decimals > 18)
        return false;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Refuses "", ".5" and "5.".
    if (whole.isEmpty() || (point >= 0 && fraction.isEmpty()))
        return false;
    qint64 value = 0;
    auto appendDigit = [&value](QChar c) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // The builtins return true on overflow, hence the negations.
        return !__builtin_mul_overflow(value, qint64(10), &value)
            && !__builtin_add_overflow(value, qint64(c.unicode() - '0'), &value);
    };
    for (QChar c : whole) {
        if (!appendDigit(c))
            return false;
    }
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const QChar c = fraction.at(i);
        if (i >= decimals) {
            if (c != QLatin1Char('0'))
                return false;   // also refuses a letter or a second point there
            continue;
        }
        if (!appendDigit(c))
            return false;
    }
    // Pads to the full scale: "1.5" with 3 decimals goes 1, 15, 150, 1500.
    for (qsizetype i = fraction.size(); i < decimals; ++i) {
        if (!appendDigit(QLatin1Char('0')))
            return false;
    }
    *units = value;
    return true;
}

}   // namespace FormBody
