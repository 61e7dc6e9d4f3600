#pragma once

#include <QLabel>
#include <QString>

// Keeps what a label shows within the width its page gives it: a text that does not fit is cut
// with "…" and shown whole in the label's tooltip; line breaks show as blanks. The label asks for
// no width of its own, so no text the service sends can widen its page or the window.
namespace ElidedLabel {

void setText(QLabel *label, const QString &text);
// The text may take up to `lines` lines, broken between words, before it is cut (1 by default).
void setLines(QLabel *label, int lines);
// The whole text last set; the label's own text() is what fits.
QString text(const QLabel *label);

// A line of the tooltip under the whole text, shown whether the text is cut or not; one per `key`,
// in the order the keys were first given. An empty note takes the key's line away.
void setNote(QLabel *label, const QString &key, const QString &note);

} // namespace ElidedLabel

// A label made in code for such a text, where a layout is to give it the width of its whole text
// when there is room: it asks for that width but needs none, and shows what fits.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
