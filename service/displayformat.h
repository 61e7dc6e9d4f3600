#pragma once

#include <QString>

class QDateTime;

// How dates and the dollar value are written: as the Russian texts always wrote them, or as an
// English reader expects them. The language chosen at start sets it; the snapshot's worker reads it
// as it writes the transfers' dates.
namespace DisplayFormat {

enum class Style {
    Russian,   // "31-12-2026 23:59:59", "1234.50 $"
    English,   // "12/31/2026 23:59:59", "$1,234.50"
};

void setStyle(Style style);
Style style();

// The date and time of a local-time value in the style.
QString dateTime(const QDateTime &dateTime);

// The digits of a date and time, day, month and year given, in the style's order; 19 characters.
QString dateTime(int year, int month, int day, int hour, int minute, int second);

// A dollar value's figure with two decimals, and a figure (or what stands for it) with its dollar
// sign where the style puts it.
QString dollarFigure(double value);
QString dollarText(const QString &figure);

} // namespace DisplayFormat
