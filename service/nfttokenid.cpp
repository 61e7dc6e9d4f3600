#include "service/nfttokenid.h"

qint64 nftTokenId(const QString &value)
{
    const bool negative = value.startsWith(QLatin1Char('-'));
    const qsizetype first = negative ? 1 : 0;
    if (value.size() == first)
        return 0;
    qint64 size = 0;
    for (qsizetype i = first; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        // Checked at every digit, so the sum never passes the limit by more than one step and
        // cannot overflow, however many digits come.
        size = size * 10 + (c.unicode() - u'0');
        if (size > maxNftTokenId)
            return 0;
    }
    return negative ? -size : size;
}
