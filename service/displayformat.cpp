#include "service/displayformat.h"

#include <QDateTime>
#include <QLocale>

#include <atomic>

namespace DisplayFormat {

namespace {

std::atomic<Style> current{Style::Russian};

} // namespace

void setStyle(Style style)
{
    current.store(style, std::memory_order_relaxed);
}

Style style()
{
    return current.load(std::memory_order_relaxed);
}

QString dateTime(const QDateTime &dateTime)
{
    return dateTime.toString(style() == Style::English ? QStringLiteral("MM/dd/yyyy hh:mm:ss")
                                                       : QStringLiteral("dd-MM-yyyy hh:mm:ss"));
}

QString dateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Written digit by digit: a history of thousands of transfers writes as many dates per reply.
    char16_t text[19];
    const auto two = [&text](int at, int value) {
        text[at] = char16_t(u'0' + value / 10);
        text[at + 1] = char16_t(u'0' + value % 10);
    };
    const bool english = style() == Style::English;
    two(0, english ? month : day);
    text[2] = english ? u'/' : u'-';
    two(3, english ? day : month);
    text[5] = text[2];
    two(6, year / 100);
    two(8, year % 100);
    text[10] = u' ';
    two(11, hour);
    text[13] = u':';
    two(14, minute);
    text[16] = u':';
    two(17, second);
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

QString dollarFigure(double value)
{
    if (style() == Style::English)
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', 2);
    return QString::number(value, 'f', 2);
}

QString dollarText(const QString &figure)
{
    if (style() == Style::English)
        return QLatin1Char('$') + figure;
    return figure + QStringLiteral(" $");
}

} // namespace DisplayFormat
