#include "service/payment.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QRegExp>

#include <cmath>

namespace Payment {

Amount readAmount(const QString &text, int decimals)
{
    Amount amount;
    bool parsed = false;
    amount.value = text.toDouble(&parsed);
    amount.readable = parsed && std::isfinite(amount.value);
    if (!amount.readable) {
        amount.value = 0;
        return amount;
    }
    amount.formatted = QString::number(amount.value, 'f', decimals);
    amount.exact = amount.formatted.toDouble() == amount.value;
    return amount;
}

bool isAddress(const QString &text)
{
    static const QRegExp pattern(QStringLiteral("^(Z)[a-zA-HJ-NP-Z0-9]{33}$"));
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

Verdict judge(const Request::Reply &reply)
{
    Verdict verdict;
    if (!reply.readable) {
        verdict.outcome = reply.neverSent ? Outcome::Refused : Outcome::Unknown;
        return verdict;
    }
    const QString txId = reply.document.object().value(QLatin1String("tx_id")).toString();
    if (!reply.success || txId.isEmpty()) {
        verdict.outcome = Outcome::Refused;
        return verdict;
    }
    verdict.outcome = Outcome::Created;
    verdict.txId = txId;
    return verdict;
}

QString createdText(const QString &txId)
{
    return QStringLiteral("Создана транзакция:\n") + txId;
}

QString failedText()
{
    return QStringLiteral("Ошибка отправки монет! Попробуйте еще раз!");
}

QString unknownText()
{
    return QStringLiteral("Ответ сервиса не получен. Транзакция могла быть отправлена: проверьте "
                          "историю, прежде чем повторить.");
}

QString unreadableAmountText()
{
    return QStringLiteral("Неверно указана сумма!");
}

QString notPositiveText()
{
    return QStringLiteral("Сумма должна быть положительной и больше 0!");
}

QString belowSatoshiText()
{
    return QStringLiteral("Сумма не должна быть меньше одного Сатоши!");
}

QString emptyAddressText()
{
    return QStringLiteral("Адрес не может быть пустой!");
}

QString wrongAddressText()
{
    return QStringLiteral("Адрес указан не верно!");
}

} // namespace Payment
