#pragma once

#include <QString>

// What the service, the order book, the gateway or a token's issuer says is text, never layout:
// every such text is bounded and cleaned once, when a reply is read, and reaches a widget, a
// tooltip, the clipboard or a notification only as plain text.

// How much of each kind of outside text is kept. Beyond these no real one goes, and each use has
// room for no more: a longer text is cut with "…".
constexpr int maxSymbolLength = 64;         // a token's symbol, an NFT's or a collection's name
constexpr int maxIdLength = 128;            // a hash, a contract, an address, an id
constexpr int maxDescriptionLength = 2000;  // a token's description, the one text of many lines
constexpr int maxKindLength = 32;           // a transfer's type as the service names it

// A text of the service's, such as a reason or a symbol, made fit for one line of a message or a
// notification: line breaks, tabs and other controls become single spaces, invisible format
// characters (direction overrides, zero widths) go, so it can neither push what follows out of
// sight nor pretend to be another text; half of a surrogate pair alone becomes U+FFFD. Longer than
// `most` characters (at least 2), it is cut with "…", never between the halves of a character; the
// rest of the text is never read.
QString oneLineText(const QString &text, int most);

// The same for a text of several lines, such as a description: its line breaks stay (CR LF, CR and
// the Unicode separators become LF), everything else is as oneLineText makes it.
QString plainText(const QString &text, int most);

// `text` with "&", "<" and ">" written as entities: what a consumer of markup (a notification
// server that announces body-markup, a rich-text tooltip) shows as those characters.
QString escapedMarkup(const QString &text);

// A tooltip that shows `text` exactly as it is, line breaks included. Qt takes any tooltip that
// looks like markup for HTML, which may load pictures, local files among them; this one is HTML that
// holds nothing but the escaped text, so it renders the same however it is read. A text with no "<"
// and no "&" can be read no other way, and comes back as it is.
QString toolTipText(const QString &text);
