#pragma once

#include "service/request.h"

#include <QString>

#include <initializer_list>
#include <utility>

// What the two send pages share: reading what the user typed, the address rule, and the verdict on
// the service's answer to a send.
namespace Payment {

// The amount field as the request will carry it, with `decimals` digits after the point.
struct Amount
{
    double value = 0;
    // Digits with at most one decimal separator, a point or a comma, and a finite number: no sign,
    // no exponent, no spaces, no group separators.
    bool readable = false;
    // The request's fixed decimals carry it unchanged: formatted and read back it is the same
    // number. Otherwise it would go out rounded, as another amount than the one typed.
    bool exact = false;
    QString formatted;
};

Amount readAmount(const QString &text, int decimals);

// An amount as a user reads it: with `decimals` places, less the zeros at their end.
QString shownAmount(double amount, int decimals);

// The whole of `balance` as an amount field takes it, with at most `decimals` places: cut down,
// never rounded up, so that it passes the balance check and goes out unchanged.
QString wholeBalanceText(double balance, int decimals);

// A capital Z and 33 characters of the coin's Base58 alphabet (the ASCII letters and digits but 0,
// O, I and l), nothing around them.
bool isAddress(const QString &text);

// The first message whose condition holds, or an empty text when none does. A page lists its checks
// in the order they must be made, each as {fails, message}.
QString firstFailure(std::initializer_list<std::pair<bool, QString>> checks);

// The answer to sendtoaddress or sendtoken.
enum class Outcome {
    Created,   // the transaction exists: its id is in `txId`
    Refused,   // certainly not carried out, so it may be asked again: a 2xx or 4xx answer whose
               // JSON object says "status" "error" and names no "tx_id", or no connection could be
               // made at all
    Unknown,   // it may have been carried out: anything else, among it a broken transfer, a 3xx or
               // 5xx answer (a gateway's 502 can come after the service paid), a body that is not a
               // JSON object, an error that names a "tx_id", or a success without a well-formed id
};

// The longest transaction id taken as one; the id is shown to the user.
constexpr int maxTxIdLength = 128;

// The most of a refusal's reason that is shown, in characters.
constexpr int maxReasonLength = 200;

struct Verdict
{
    Outcome outcome = Outcome::Unknown;
    QString txId;
    // Of a refusal: the service's "message", else its "error" text, as one line of plain text of at
    // most maxReasonLength characters; empty when it gave none.
    QString reason;
};

Verdict judge(const Request::Reply &reply);

// The texts a send ends with.
QString createdText(const QString &txId);
QString failedText();
// The same for a token or an NFT: it was not coins that failed to go.
QString tokenFailedText();
// The failure text, and under it the reason when there is one.
QString refusedText(const QString &reason, const QString &failure = failedText());
QString unknownText();

// The validation messages both pages use.
QString unreadableAmountText();
QString notPositiveText();
QString belowSatoshiText();
QString emptyAddressText();
QString wrongAddressText();

} // namespace Payment
