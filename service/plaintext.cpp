#include "service/plaintext.h"

QString oneLineText(const QString &text, int most)
{
    QString line;
    bool space = false;
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            space = !line.isEmpty();
            continue;
        }
        if (c.category() == QChar::Other_Format)
            continue;
        if (space)
            line += QLatin1Char(' ');
        space = false;
        line += c;
        // One past the most shown tells a cut text from one that fits.
        if (line.size() > most)
            break;
    }
    if (line.size() <= most)
        return line;
    int kept = most - 1;
    // Half of a surrogate pair shown alone would be a broken character.
    if (line.at(kept - 1).isHighSurrogate())
        --kept;
    return line.left(kept) + QChar(0x2026);
}
