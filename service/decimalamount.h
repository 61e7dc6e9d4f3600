#pragma once

#include <QString>

#include <optional>

// Amounts the service sends as digits in the smallest unit, turned into whole units without passing
// through a double, so that 18 decimals or 30 digits come out exactly as they were sent.

// Most decimal places written: token standards keep them in one byte, and a reply claiming millions
// would otherwise make a text that long.
constexpr int mostAmountDecimals = 255;

// `value` is an optional "-" and decimal digits only; the result is the same number with the point
// put `decimals` places from the right (no point for 0 or fewer places, at most
// mostAmountDecimals), a "-" for a negative amount and no sign otherwise, no leading zeros but the
// one before the point: "-25000000" with 8 gives "-0.25000000", "-0" with 2 gives "0.00". Nothing
// for a value of any other form.
std::optional<QString> decimalAmount(const QString &value, int decimals);

// The sum of two amounts of that form in the same smallest unit, as digits: "150" and "-50" give
// "100". Nothing when either is of another form.
std::optional<QString> addDigitAmounts(const QString &a, const QString &b);
