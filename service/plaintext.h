#pragma once

#include <QString>

// A text of the service's, such as a reason or a symbol, made fit for one line of a message or a
// notification: line breaks, tabs and other controls become single spaces, invisible format
// characters (direction overrides, zero widths) go, so it can neither push what follows out of
// sight nor pretend to be another text. Longer than `most` characters (at least 2), it is cut with
// "…", never between the halves of a character; the rest of the text is never read.
QString oneLineText(const QString &text, int most);
