// The request builder's two pure halves on arbitrary bytes: judging a reply body for every kind
// (and a send's verdict on it), and the form text of a service POST. Both are held to what
// request.h and payment.h promise, so a wrong verdict or a value that could add or change a field
// is a finding, not only a crash.

#include "service/payment.h"
#include "service/request.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void expect(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_request: %s\n", what);
    std::abort();
}

void judgeEveryKind(const QByteArray &body)
{
    const Request::Reply post = Request::judge(Request::ServicePost, body);
    const bool isErrorStatus = post.readable
                               && post.document.object().value(QLatin1String("status"))
                                      == QJsonValue(QStringLiteral("error"));
    for (const Request::Kind kind : {Request::ServicePost, Request::ServiceGet,
                                     Request::OrderBookGet, Request::GatewayGet}) {
        const Request::Reply reply = Request::judge(kind, body);
        expect(reply.body == body, "the verdict does not carry the body");
        expect(reply.readable == post.readable, "readability depends on the kind");
        expect(reply.readable == reply.document.isObject(), "readable but no object, or the reverse");
        expect(!reply.success || reply.readable, "an unreadable body succeeded");
        expect(!reply.neverSent, "a judged body was never sent");
        if (kind == Request::OrderBookGet)
            expect(reply.success == reply.readable, "the order book has no failure status");
        else
            expect(reply.success == (reply.readable && !isErrorStatus),
                   "a service verdict is not the \"status\" rule");
    }
}

// A send's verdict: created only from a whole 2xx answer with a short id of letters and digits,
// which is all of the reply that a message will show; refused only by a 2xx or 4xx "error".
void verdictIsBounded(const QByteArray &body)
{
    for (const int status : {200, 307, 400, 502}) {
        Request::Reply reply = Request::judge(Request::ServicePost, body);
        reply.httpStatus = status;
        const Payment::Verdict verdict = Payment::judge(reply);
        if (verdict.outcome == Payment::Outcome::Created) {
            expect(status == 200, "created from a status that is not 2xx");
            expect(!verdict.txId.isEmpty() && verdict.txId.size() <= Payment::maxTxIdLength,
                   "a created id is empty or too long");
            for (const QChar c : verdict.txId)
                expect(c.unicode() < 0x80 && c.isLetterOrNumber(), "a created id has an odd character");
        } else {
            expect(verdict.txId.isEmpty(), "an id came with another outcome");
        }
        if (verdict.outcome == Payment::Outcome::Refused)
            expect((status == 200 || status == 400) && !reply.success,
                   "refused without an \"error\" in a 2xx or 4xx answer");
    }
}

// Fields of names the wallet really sends; only values come from the input, as they come from
// typing. The input's 0xff bytes, never valid UTF-8, separate the values.
void formTextKeepsFields(const QByteArray &input)
{
    static const char *const names[] = {"address", "mnemonic", "priv_key", "to", "amount", "contract"};
    constexpr int nameCount = int(sizeof(names) / sizeof(names[0]));

    Request::Fields fields;
    const QList<QByteArray> values = input.split('\xff');
    for (int i = 0; i < values.size() && i < 2 * nameCount; ++i)
        fields.append({QLatin1String(names[i % nameCount]), QString::fromUtf8(values.at(i))});

    const QByteArray text = Request::formText(fields);
    const QList<QByteArray> pairs = text.split('&');
    expect(pairs.size() == fields.size(), "a value added or took away a field");
    for (int i = 0; i < fields.size(); ++i) {
        const QByteArray &pair = pairs.at(i);
        const QByteArray name = fields.at(i).name.toUtf8();
        expect(pair.startsWith(name + '=') && pair.count('=') == 1, "a value changed a field's name");
        const QByteArray value = pair.mid(name.size() + 1);
        expect(!value.contains('+'), "a decoder would read a '+' in a value as a blank");
        for (const char byte : value) {
            const auto code = static_cast<unsigned char>(byte);
            expect(code == '\n' || code == '\r' || (code >= 0x20 && code != 0x7f),
                   "a control character went unencoded");
        }
        expect(QByteArray::fromPercentEncoding(value) == fields.at(i).value.toUtf8(),
               "a value does not decode to what was typed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    judgeEveryKind(input);
    verdictIsBounded(input);
    formTextKeepsFields(input);
    return 0;
}
