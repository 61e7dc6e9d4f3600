// A payment link of any shape, as a paste, a browser or a second start brings it, through the one
// reader. Besides not crashing: a link taken has an address the send page takes, an amount of digits
// with at most one point and the decimals of its kind, texts of one line and bounded length, and the
// writer's link of it reads back to the same request.

#include "service/payment.h"
#include "service/paymentlink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QStringList held = {QStringLiteral("ZDgLdContract1111111111111111111111")};

void expect(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_paymentlink: %s\n", what);
    std::abort();
}

bool isOneBoundedLine(const QString &text, int most)
{
    return text.size() <= most && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const PaymentLink::Reading reading = PaymentLink::read(text, held);
    if (!reading.accepted) {
        expect(!reading.reason.isEmpty(), "a refusal without a reason");
        expect(PaymentLink::refusedText(reading.reason).size() <= 300, "a refusal longer than its line");
        return 0;
    }
    const PaymentLink::Link &link = reading.link;
    expect(Payment::isAddress(link.address), "an address the send page refuses was taken");
    const int decimals = link.token.isEmpty() ? PaymentLink::coinDecimals : PaymentLink::tokenDecimals;
    const qsizetype point = link.amount.indexOf(QLatin1Char('.'));
    expect(link.amount.count(QLatin1Char('.')) <= 1, "an amount with two points");
    expect(point < 0 || link.amount.size() - point - 1 <= decimals, "an amount with too many decimals");
    for (const QChar c : link.amount)
        expect(c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')), "an amount of more than digits");
    expect(link.token.isEmpty() || held.contains(link.token), "a token not held was taken");
    expect(isOneBoundedLine(link.label, PaymentLink::maxTextLength), "a label of more than one bounded line");
    expect(isOneBoundedLine(link.message, PaymentLink::maxTextLength), "a message of more than one bounded line");

    const PaymentLink::Reading again = PaymentLink::read(PaymentLink::write(link), held);
    expect(again.accepted, "the writer's link is refused");
    expect(again.link == link, "the writer's link reads back as another request");
    return 0;
}
