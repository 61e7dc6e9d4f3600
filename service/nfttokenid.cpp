#include "service/nfttokenid.h"

#include "service/digits.h"

#include <optional>

qint64 nftTokenId(const QString &value)
{
    const bool negative = value.startsWith(QLatin1Char('-'));
    const std::optional<qint64> size = Digits::upTo(QStringView(value).mid(negative ? 1 : 0), maxNftTokenId);
    if (!size)
        return 0;
    return negative ? -*size : *size;
}
