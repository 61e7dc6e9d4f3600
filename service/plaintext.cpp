#include "service/plaintext.h"

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

// One pass for both forms: `lines` keeps line breaks as LF (a CR LF is one), otherwise they are
// blanks like every other control.
QString cleaned(const QString &text, int most, bool lines)
{
    QString kept;
    bool space = false;
    bool lineBreak = false;
    QChar previous;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (lines && isLineBreak(c)) {
            // The LF of a CR LF is the same break.
            if (!(c == QLatin1Char('\n') && previous == QLatin1Char('\r')))
                lineBreak = true;
            space = false;
            previous = c;
            continue;
        }
        previous = c;
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            space = !kept.isEmpty() && !lineBreak;
            continue;
        }
        if (c.category() == QChar::Other_Format)
            continue;
        // A lone half of a pair is no character at all; a whole pair passes as its two halves.
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                // Tags and the like are format characters beyond the first plane.
                if (QChar::category(QChar::surrogateToUcs4(c, text.at(i + 1))) == QChar::Other_Format) {
                    ++i;
                    continue;
                }
            } else {
                c = QChar::ReplacementCharacter;
            }
        } else if (c.isLowSurrogate() && !(i > 0 && text.at(i - 1).isHighSurrogate())) {
            c = QChar::ReplacementCharacter;
        }
        if (lineBreak && !kept.isEmpty())
            kept += QLatin1Char('\n');
        else if (space)
            kept += QLatin1Char(' ');
        space = false;
        lineBreak = false;
        kept += c;
        // One past the most shown tells a cut text from one that fits.
        if (kept.size() > most)
            break;
    }
    if (kept.size() <= most)
        return kept;
    int length = most - 1;
    // Half of a surrogate pair shown alone would be a broken character.
    if (kept.at(length - 1).isHighSurrogate())
        --length;
    return kept.left(length) + QChar(0x2026);
}

} // namespace

QString oneLineText(const QString &text, int most)
{
    return cleaned(text, most, false);
}

QString plainText(const QString &text, int most)
{
    return cleaned(text, most, true);
}

QString escapedMarkup(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            escaped += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QLatin1String("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

QString toolTipText(const QString &text)
{
    // Without these, no reader takes a text for markup: it stays as it is.
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&')))
        return text;
    QString html = escapedMarkup(text);
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    // Blanks kept as they are, long words broken where the tip ends.
    return QLatin1String("<p style=\"white-space:pre-wrap\">") + html + QLatin1String("</p>");
}
