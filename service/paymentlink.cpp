/*
 * Turns a payment request written as one line of text into its address, amount, token and texts,
 * and builds such a line from them. Reading goes from the outside in: length, scheme, address,
 * then each parameter in turn, and the first failure ends it with a translated reason. Values are
 * percent-decoded before they are judged, and label and message are cut to one bounded line before
 * they are kept. The decimals check waits until all parameters are read. The functions keep no
 * state between calls, so a result depends on the arguments and, for reasons, on the installed
 * translation.
 */
#include "service/paymentlink.h"

#include "service/payment.h"
#include "service/plaintext.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include <cctype>

#include <optional>

namespace PaymentLink {

namespace {

// Holds the colon too, so its size is the offset at which the address begins.
const QLatin1String scheme("mvk:");

// Keys and contracts come from whoever wrote the link: a reason names them in a few characters.
constexpr int maxNameInReason = 40;

// %XX sequences to their bytes, read as UTF-8. A `+` is a plus: links are no form bodies. Nothing
// for a broken sequence or bytes that are not UTF-8, which would otherwise show as other text.
std::optional<QString> decodeValue(const QString &value)
{
    // Characters written unescaped become UTF-8 bytes here and join the escaped ones, so the
    // decoder below sees one byte sequence.
    const QByteArray raw = value.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != '%') {
            bytes += raw.at(i);
            continue;
        }
        // Both digits must be there: a value ending in "%4" is refused. The cast to uchar matters
        // because isxdigit is undefined for a negative char.
        if (i + 2 >= raw.size() || !isxdigit(uchar(raw.at(i + 1))) || !isxdigit(uchar(raw.at(i + 2))))
            return std::nullopt;
        bytes += char(QByteArray(raw.constData() + i + 1, 2).toInt(nullptr, 16));
        i += 2;
    }
    // Stateless, so a character cut off at the end counts as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to the QString, so hasError() means
    // something only after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Stricter than Payment::readAmount: a comma is refused. "1.", ".5" and "007" pass, while "."
// alone fails for want of a digit.
bool isAmountText(const QString &text)
{
    bool digit = false;
    bool point = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// Counts places as written, zeros included: "1.25" has size 4 and its point at 1, giving 2, while
// "1.2500" gives 4 and "1." gives 0.
qsizetype decimalsOf(const QString &amount)
{
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : amount.size() - point - 1;
}

// Judges the text without converting it, so no tiny amount is rounded to zero. An empty text would
// count as zero; read() refuses that earlier with its own reason.
bool isZero(const QString &amount)
{
    for (const QChar c : amount) {
        if (c != QLatin1Char('0') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

Reading refused(const QString &reason)
{
    Reading reading;
    reading.reason = reason;
    return reading;
}

} // namespace

bool looksLikeLink(const QString &text)
{
    return text.trimmed().startsWith(scheme, Qt::CaseInsensitive);
}

// Fields are gathered in a local Link that is handed out only at the end, so a refused Reading
// carries an empty link, never a half-filled one.
Reading read(const QString &text, const QStringList &heldTokens)
{
    const QString whole = text.trimmed();
    if (whole.size() > maxLinkLength)
        return refused(QCoreApplication::translate("PaymentLink", "ссылка длиннее %1 символов").arg(maxLinkLength));
    if (!whole.startsWith(scheme, Qt::CaseInsensitive))
        return refused(QCoreApplication::translate("PaymentLink", "это не ссылка mvk:"));

    QString rest = whole.mid(scheme.size());
    // What follows a # belongs to the page that showed the link, not to the request.
    const qsizetype fragment = rest.indexOf(QLatin1Char('#'));
    // Cut before the "?" is looked for, so a "?" inside the fragment starts no query.
    if (fragment >= 0)
        rest.truncate(fragment);
    const qsizetype queryStart = rest.indexOf(QLatin1Char('?'));

    Link link;
    link.address = rest.left(queryStart < 0 ? rest.size() : queryStart);
    if (!Payment::isAddress(link.address))
        return refused(QCoreApplication::translate("PaymentLink", "адрес указан не верно"));

    bool hasAmount = false;
    bool hasToken = false;
    QSet<QString> seen;
    const QStringList pairs = queryStart < 0 ? QStringList() : rest.mid(queryStart + 1).split(QLatin1Char('&'));
    for (const QString &pair : pairs) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // Lower-cased, so "Amount=1&amount=2" is caught as a duplicate. Only the first "=" splits:
        // "message=a=b" has the value "a=b".
        const QString key = pair.left(equals < 0 ? pair.size() : equals).toLower();
        const QString value = equals < 0 ? QString() : pair.mid(equals + 1);
        const QString shownKey = oneLineText(key, maxNameInReason);
        // A requirement the wallet does not know may change what the payment means.
        if (key.startsWith(QLatin1String("req-")))
            return refused(QCoreApplication::translate("PaymentLink", "ссылка требует неизвестного условия %1").arg(shownKey));
        const bool known = key == QLatin1String("amount") || key == QLatin1String("token")
                           || key == QLatin1String("label") || key == QLatin1String("message");
        // Unknown keys are skipped before the duplicate and encoding checks, so neither a repeated
        // nor a badly encoded one spoils the link.
        if (!known)
            continue;
        // Which of two amounts the writer meant, nobody can tell.
        if (seen.contains(key))
            return refused(QCoreApplication::translate("PaymentLink", "параметр %1 указан дважды").arg(shownKey));
        seen.insert(key);
        const std::optional<QString> decoded = decodeValue(value);
        if (!decoded)
            return refused(QCoreApplication::translate("PaymentLink", "неверная кодировка параметра %1").arg(shownKey));

        if (key == QLatin1String("amount")) {
            // Also reached by a bare "amount" without "=", whose value is empty.
            if (decoded->isEmpty())
                return refused(QCoreApplication::translate("PaymentLink", "сумма не указана"));
            if (!isAmountText(*decoded))
                return refused(QCoreApplication::translate("PaymentLink", "сумма указана не верно"));
            if (isZero(*decoded))
                return refused(QCoreApplication::translate("PaymentLink", "сумма должна быть больше нуля"));
            link.amount = *decoded;
            hasAmount = true;
        } else if (key == QLatin1String("token")) {
            // The comparison is exact, case included.
            if (!heldTokens.contains(*decoded)) {
                Reading reading = refused(QCoreApplication::translate("PaymentLink", "токена %1 нет в кошельке")
                                              .arg(oneLineText(*decoded, maxNameInReason)));
                reading.unheldToken = true;
                return reading;
            }
            link.token = *decoded;
            hasToken = true;
        } else if (key == QLatin1String("label")) {
            // Cleaned after decoding, so an escaped line break (%0A) becomes a blank too, and the
            // limit counts decoded characters rather than their escapes.
            link.label = oneLineText(*decoded, maxTextLength);
        } else {
            link.message = oneLineText(*decoded, maxTextLength);
        }
    }

    // Only now is it known whose decimals the amount is in.
    const int decimals = hasToken ? tokenDecimals : coinDecimals;
    if (hasAmount && decimalsOf(link.amount) > decimals)
        return refused(QCoreApplication::translate("PaymentLink", "в сумме больше %1 знаков после точки").arg(decimals));

    Reading reading;
    reading.accepted = true;
    reading.link = link;
    return reading;
}

// Checks nothing: address and amount go out as given, and read() is what judges them. The keys
// come in a fixed order, so equal links give equal text.
QString write(const Link &link)
{
    QString text = scheme + link.address;
    QChar separator = QLatin1Char('?');
    const std::pair<const char *, const QString *> keys[] = {
        {"amount", &link.amount}, {"token", &link.token}, {"label", &link.label}, {"message", &link.message}};
    for (const auto &[key, value] : keys) {
        if (value->isEmpty())
            continue;
        // Everything but the unreserved characters is escaped, so a `+`, `&` or `=` in a message stays
        // itself and a space is %20.
        text += separator + QLatin1String(key) + QLatin1Char('=')
                + QString::fromLatin1(QUrl::toPercentEncoding(*value));
        // The first key written follows "?", later ones "&", whichever fields were empty.
        separator = QLatin1Char('&');
    }
    return text;
}

// Bounds the reason again, whatever the caller passes, so the message stays one line.
QString refusedText(const QString &reason)
{
    return QCoreApplication::translate("PaymentLink", "Ссылка на оплату не распознана: %1").arg(oneLineText(reason, Payment::maxReasonLength));
}

} // namespace PaymentLink
