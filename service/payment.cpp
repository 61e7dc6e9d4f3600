#include "service/payment.h"

#include "service/plaintext.h"
#include "service/digits.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegExp>

#include <cmath>

namespace Payment {

namespace {

// Digits with at most one separator. toDouble alone would also take a sign, an exponent and "inf",
// and refuse the comma a Russian user writes.
bool isDecimalNumber(const QString &text)
{
    bool digit = false;
    bool separator = false;
    for (const QChar c : text) {
        if (Digits::isDigit(c)) {
            digit = true;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separator) {
            separator = true;
        } else {
            return false;
        }
    }
    return digit;
}

} // namespace

Amount readAmount(const QString &text, int decimals)
{
    Amount amount;
    bool parsed = false;
    if (isDecimalNumber(text))
        amount.value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&parsed);
    amount.readable = parsed && std::isfinite(amount.value);
    if (!amount.readable) {
        amount.value = 0;
        return amount;
    }
    amount.formatted = QString::number(amount.value, 'f', decimals);
    amount.exact = amount.formatted.toDouble() == amount.value;
    return amount;
}

QString shownAmount(double amount, int decimals)
{
    QString text = QString::number(amount, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString wholeBalanceText(double balance, int decimals)
{
    if (!std::isfinite(balance) || balance <= 0)
        return QStringLiteral("0");
    QString text = QString::number(balance, 'f', decimals);
    // Rounded to the places, a balance of 0.123456789 would read 0.12345679: more than there is.
    // One unit of the last place less is the most that is held.
    if (text.toDouble() > balance) {
        const double unit = std::pow(10.0, -decimals);
        text = QString::number(text.toDouble() - unit, 'f', decimals);
    }
    return shownAmount(text.toDouble(), decimals);
}

bool isAddress(const QString &text)
{
    // The ASCII letters and digits but the four Base58 leaves out: a 0 typed for an O, or an l for
    // a 1, would otherwise pay to an address nobody owns.
    static const QRegExp pattern(QStringLiteral("^(Z)[a-km-zA-HJ-NP-Z1-9]{33}$"));
    return pattern.exactMatch(text);
}

QString firstFailure(std::initializer_list<std::pair<bool, QString>> checks)
{
    for (const auto &[fails, message] : checks) {
        if (fails)
            return message;
    }
    return QString();
}

namespace {

bool isTxId(const QJsonValue &value)
{
    if (!value.isString())
        return false;
    const QString text = value.toString();
    if (text.isEmpty() || text.size() > maxTxIdLength)
        return false;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const bool letterOrDigit = (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'z')
                                   || (code >= u'A' && code <= u'Z');
        if (!letterOrDigit)
            return false;
    }
    return true;
}

QString refusalReason(const QJsonObject &object)
{
    for (const char *key : {"message", "error"}) {
        const QString reason = oneLineText(object.value(QLatin1String(key)).toString(), maxReasonLength);
        if (!reason.isEmpty())
            return reason;
    }
    return QString();
}

} // namespace

Verdict judge(const Request::Reply &reply)
{
    Verdict verdict;
    if (reply.neverSent) {
        verdict.outcome = Outcome::Refused;
        return verdict;
    }
    const int status = reply.httpStatus;
    const bool successStatus = reply.successStatus();
    const bool clientErrorStatus = status >= 400 && status < 500;
    // A 3xx or 5xx says nothing certain: a proxy or gateway answers so also after the service paid.
    if (!reply.readable || !(successStatus || clientErrorStatus))
        return verdict;
    const QJsonObject object = reply.document.object();
    if (object.value(QLatin1String("status")) == QJsonValue(QStringLiteral("error"))) {
        // An error that still names a transaction, whatever its id looks like, may come from a
        // service that made it: asked again, it could pay twice. Of a key given twice the parser
        // keeps the last value but always the key, so a "tx_id" anywhere in the object is seen.
        if (object.contains(QLatin1String("tx_id")))
            return verdict;
        verdict.outcome = Outcome::Refused;
        verdict.reason = refusalReason(object);
        return verdict;
    }
    const QJsonValue txId = object.value(QLatin1String("tx_id"));
    if (!successStatus || !isTxId(txId))
        return verdict;
    verdict.outcome = Outcome::Created;
    verdict.txId = txId.toString();
    return verdict;
}

QString createdText(const QString &txId)
{
    return QCoreApplication::translate("Payment", "Создана транзакция:\n%1").arg(txId);
}

QString failedText()
{
    return QCoreApplication::translate("Payment", "Ошибка отправки монет! Попробуйте еще раз!");
}

QString tokenFailedText()
{
    return QCoreApplication::translate("Payment", "Ошибка отправки токена! Попробуйте еще раз!");
}

QString refusedText(const QString &reason, const QString &failure)
{
    return reason.isEmpty() ? failure : failure + QLatin1Char('\n') + reason;
}

QString unknownText()
{
    return QCoreApplication::translate("Payment",
                                       "Ответ сервиса не получен. Транзакция могла быть отправлена: "
                                       "проверьте историю, прежде чем повторить.");
}

QString unreadableAmountText()
{
    return QCoreApplication::translate("Payment", "Неверно указана сумма!");
}

QString notPositiveText()
{
    return QCoreApplication::translate("Payment", "Сумма должна быть положительной и больше 0!");
}

QString belowSatoshiText()
{
    return QCoreApplication::translate("Payment", "Сумма не должна быть меньше одного Сатоши!");
}

QString emptyAddressText()
{
    return QCoreApplication::translate("Payment", "Адрес не может быть пустой!");
}

QString wrongAddressText()
{
    return QCoreApplication::translate("Payment", "Адрес указан не верно!");
}

} // namespace Payment
