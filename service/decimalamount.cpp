#include "service/decimalamount.h"
#include "service/digits.h"

#include <algorithm>

namespace {

// The sign and the magnitude's digits, leading zeros dropped ("" for zero).
struct SignedDigits
{
    bool negative = false;
    QString magnitude;
};

std::optional<SignedDigits> digitsOf(const QString &value)
{
    SignedDigits digits;
    qsizetype first = 0;
    if (value.startsWith(QLatin1Char('-'))) {
        digits.negative = true;
        first = 1;
    }
    if (!Digits::only(QStringView(value).mid(first)))
        return std::nullopt;
    qsizetype significant = first;
    while (significant < value.size() && value.at(significant) == QLatin1Char('0'))
        ++significant;
    digits.magnitude = value.mid(significant);
    if (digits.magnitude.isEmpty())
        digits.negative = false;   // "-0" is no debt
    return digits;
}

// Magnitudes as written by digitsOf: no leading zeros.
int compareMagnitudes(const QString &a, const QString &b)
{
    // With no leading zeros the longer number is the larger; at equal length, character order is
    // numeric order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

QString addMagnitudes(const QString &a, const QString &b)
{
    QString sum;
    int carry = 0;
    // The carry keeps the loop going past both numbers: "95" and "7" give 2, 0, then a last 1,
    // reversed to "102".
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || carry; --i, --j) {
        const int digit = (i >= 0 ? a.at(i).unicode() - u'0' : 0) + (j >= 0 ? b.at(j).unicode() - u'0' : 0)
                          + carry;
        sum.append(QChar(u'0' + digit % 10));
        carry = digit / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// a - b for a magnitude a at least b.
QString subtractMagnitudes(const QString &a, const QString &b)
{
    QString difference;
    int borrow = 0;
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
        int digit = (a.at(i).unicode() - u'0') - (j >= 0 ? b.at(j).unicode() - u'0' : 0) - borrow;
        borrow = digit < 0 ? 1 : 0;
        if (digit < 0)
            digit += 10;
        difference.append(QChar(u'0' + digit));
    }
    // The digits are still reversed, so leading zeros sit at the end: "100" - "1" yields 9, 9, 0
    // and becomes "99". Equal magnitudes leave an empty string.
    while (difference.size() > 0 && difference.back() == QLatin1Char('0'))
        difference.chop(1);
    std::reverse(difference.begin(), difference.end());
    return difference;
}

} // namespace

std::optional<QString> decimalAmount(const QString &value, int decimals)
{
    const std::optional<SignedDigits> digits = digitsOf(value);
    if (!digits)
        return std::nullopt;
    const int places = std::clamp(decimals, 0, mostAmountDecimals);
    QString magnitude = digits->magnitude;
    // At least one digit before the point.
    if (magnitude.size() <= places)
        magnitude.prepend(QString(places + 1 - magnitude.size(), QLatin1Char('0')));
    if (places > 0)
        magnitude.insert(magnitude.size() - places, QLatin1Char('.'));
    if (digits->negative)
        magnitude.prepend(QLatin1Char('-'));
    return magnitude;
}

std::optional<QString> addDigitAmounts(const QString &a, const QString &b)
{
    const std::optional<SignedDigits> left = digitsOf(a);
    const std::optional<SignedDigits> right = digitsOf(b);
    if (!left || !right)
        return std::nullopt;
    QString magnitude;
    bool negative = false;
    if (left->negative == right->negative) {
        magnitude = addMagnitudes(left->magnitude, right->magnitude);
        negative = left->negative;
    } else if (compareMagnitudes(left->magnitude, right->magnitude) >= 0) {
        magnitude = subtractMagnitudes(left->magnitude, right->magnitude);
        negative = left->negative;
    } else {
        magnitude = subtractMagnitudes(right->magnitude, left->magnitude);
        negative = right->negative;
    }
    if (magnitude.isEmpty())
        return QStringLiteral("0");
    return negative ? QLatin1Char('-') + magnitude : magnitude;
}
