#pragma once

#include "service/walletrules.h"

#include <QString>
#include <QStringList>

// A payment link, `mvk:ADDRESS?amount=1.25&token=…&label=…&message=…`: what the receive page writes
// and the send pages read, from a paste, the command line or a second start. Reading is one pure
// function, so the send pages, the command line and the tests all judge a link the same way.
namespace PaymentLink {

// The longest link read at all, in characters.
constexpr int maxLinkLength = 2000;
// The most of a label or a message shown, in characters.
constexpr int maxTextLength = 100;
// Decimals an amount may carry: what the coin's and a token's send requests carry unchanged.
constexpr int coinDecimals = WalletRules::coinDecimals;
constexpr int tokenDecimals = WalletRules::tokenSendDecimals;

struct Link
{
    QString address;
    QString amount;    // digits with at most one point, as the link wrote them; empty when none asked
    QString token;     // the yrc20 contract the amount is of; empty for MVK
    QString label;     // who asks, one line of plain text of at most maxTextLength characters
    QString message;   // what for, the same

    bool operator==(const Link &other) const
    {
        return address == other.address && amount == other.amount && token == other.token
               && label == other.label && message == other.message;
    }
};

struct Reading
{
    bool accepted = false;
    Link link;
    // Why the link is refused: one line, for «Ссылка на оплату не распознана: …».
    QString reason;
    // Refused for naming a token that is not among those given: a page of one token tells the user
    // the link is for another.
    bool unheldToken = false;
};

// Whether the text begins as a link does: the scheme, in any case, and its colon.
bool looksLikeLink(const QString &text);

// The link read whole, or refused with its reason. `heldTokens` are the yrc20 contracts a token link
// may name. Blanks around the text, as a paste brings them, are not part of it.
Reading read(const QString &text, const QStringList &heldTokens);

// The link of a request; keys without a value are left out, and with no key the link is the bare
// `mvk:ADDRESS`. What read() gives back from it is `link` (its texts as read() bounds them).
QString write(const Link &link);

// The message a refused link is answered with.
QString refusedText(const QString &reason);

} // namespace PaymentLink
