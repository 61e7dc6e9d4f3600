#include "service/nfttokenid.h"

#include "service/digits.h"

QString nftTokenId(const QString &value)
{
    const bool negative = value.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(value).mid(negative ? 1 : 0);
    if (!Digits::only(digits))
        return QString();
    // Without the zeros in front; only zeros is no id: no NFT has the id 0.
    qsizetype significant = 0;
    while (significant < digits.size() && digits.at(significant) == QLatin1Char('0'))
        ++significant;
    if (significant == digits.size())
        return QString();
    const QString id = digits.mid(significant).toString();
    return negative ? QLatin1Char('-') + id : id;
}

QString nftIdDigits(const QString &tokenId)
{
    return tokenId.startsWith(QLatin1Char('-')) ? tokenId.mid(1) : tokenId;
}
