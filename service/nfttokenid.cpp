#include "service/nfttokenid.h"

QString nftTokenId(const QString &value)
{
    const bool negative = value.startsWith(QLatin1Char('-'));
    const qsizetype first = negative ? 1 : 0;
    qsizetype significant = -1;
    for (qsizetype i = first; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
        if (significant < 0 && c != QLatin1Char('0'))
            significant = i;
    }
    // No digits, or only zeros: no NFT has the id 0.
    if (significant < 0)
        return QString();
    const QString digits = value.mid(significant);
    return negative ? QLatin1Char('-') + digits : digits;
}

QString nftIdDigits(const QString &tokenId)
{
    return tokenId.startsWith(QLatin1Char('-')) ? tokenId.mid(1) : tokenId;
}
