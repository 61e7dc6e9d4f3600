#pragma once

#include <QChar>
#include <QStringView>

#include <optional>

// The one reading of ASCII decimal digits for every text the service sends as a number: a
// transfer's amount, a timestamp, an NFT's id, a balance, and what the user types as an amount.
// Other Unicode digits are no digits here: the service writes none, and QChar::isDigit would take
// an Arabic-Indic "٣" for a 3.
namespace Digits {

constexpr bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// How many digits follow one another in `text` from `from` on.
inline qsizetype run(QStringView text, qsizetype from = 0)
{
    qsizetype end = from;
    while (end < text.size() && isDigit(text.at(end)))
        ++end;
    return end - from;
}

// One digit or more, and nothing else.
inline bool only(QStringView text)
{
    return !text.isEmpty() && run(text) == text.size();
}

// The number `text` writes in digits alone, leading zeros allowed, when it is at most `limit`
// (at least 0); nothing otherwise. The limit is checked at every digit, so however many come the
// number never overflows.
inline std::optional<qint64> upTo(QStringView text, qint64 limit)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace Digits
