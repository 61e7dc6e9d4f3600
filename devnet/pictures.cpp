/*
 * Draws the numbered demo picture of an NFT and encodes it as PNG in memory. The id alone decides
 * the content: it picks the canvas shape, seeds the generator behind colours and bubbles, and
 * becomes the label. Painting runs from back to front: gradient, bubbles, edge bands, then the
 * digits as a dark shadow with white on top. The painter is ended before the image is encoded, and
 * nothing is kept between calls.
 */
#include "pictures.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QSize>
#include <QString>

namespace Pictures {

namespace {

// Digits as 3 × 5 pixel glyphs, one row a string: drawn with rectangles, so pictures need no
// font and look the same on every machine.
const char *digitGlyph(QChar c)
{
    // Each string is five rows of three cells run together: the 0 reads 111, 101, 101, 101, 111
    // from top to bottom.
    static const char *const digits[10] = {
        "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
        "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111",
    };
    // Anything but a digit draws nothing yet still takes up its place in the line.
    return c.isDigit() ? digits[c.digitValue()] : "000000000000000";
}

void drawText(QPainter &painter, const QString &text, const QPoint &centre, int pixel, const QColor &colour)
{
    // Three cells of glyph and one of gap. The last gap is taken off the width: two digits at
    // pixel 10 are 2 * 40 - 10 = 70 wide.
    const int advance = 4 * pixel;
    const int width = int(text.size()) * advance - pixel;
    const QPoint origin(centre.x() - width / 2, centre.y() - 5 * pixel / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int i = 0; i < text.size(); ++i) {
        const char *rows = digitGlyph(text.at(i));
        for (int cell = 0; cell < 15; ++cell) {
            if (rows[cell] == '1')
                painter.drawRect(origin.x() + i * advance + (cell % 3) * pixel,
                                 origin.y() + (cell / 3) * pixel, pixel, pixel);
        }
    }
}

// Ids 1, 2 and 3 give landscape, portrait and square. A negative id can leave a negative
// remainder, which also ends in the square case.
QSize shapeOf(int id)
{
    switch (id % 3) {
    case 1:
        return {360, 240};   // landscape
    case 2:
        return {240, 360};   // portrait
    default:
        return {320, 320};   // square
    }
}

}   // namespace

QByteArray nftPicture(int id)
{
    const QSize size = shapeOf(id);
    QImage image(size, QImage::Format_ARGB32);
    // The product wraps in 32 bits; as the multiplier is odd, different ids get different seeds.
    // The draws below share this one sequence, so adding or moving one changes the later ones.
    QRandomGenerator random(quint32(id) * 2654435761u + 1u);
    const int hue = random.bounded(360);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, QColor::fromHsv(hue, 150, 235));
    background.setColorAt(1, QColor::fromHsv((hue + 70) % 360, 200, 120));
    painter.fillRect(image.rect(), background);

    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        QColor bubble = QColor::fromHsv((hue + 180 + random.bounded(90)) % 360, 120, 255);
        bubble.setAlpha(70 + random.bounded(90));
        painter.setBrush(bubble);
        const int radius = 15 + random.bounded(size.width() / 4);
        painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())), radius,
                            radius);
    }

    // Bands across both ends of the longer side: a wallet that cuts the picture to a square cuts
    // them off, which shows at a glance that it did.
    const QColor band = QColor::fromHsv((hue + 200) % 360, 230, 90);
    const int thickness = 12;
    if (size.width() > size.height()) {
        painter.fillRect(0, 0, thickness, size.height(), band);
        painter.fillRect(size.width() - thickness, 0, thickness, size.height(), band);
    } else if (size.height() > size.width()) {
        painter.fillRect(0, 0, size.width(), thickness, band);
        painter.fillRect(0, size.height() - thickness, size.width(), thickness, band);
    }

    const QString label = QString::number(id);
    // Shrinks the digits as the label grows: id 3 on 320 pixels gets 320 / 10 = 32, a three-digit
    // id on 240 gets 240 / 18 = 13.
    const int pixel = qMax(4, qMin(size.width(), size.height()) / (4 * int(label.size()) + 6));
    const QPoint centre = image.rect().center();
    drawText(painter, label, centre + QPoint(pixel / 2, pixel / 2), pixel, QColor(0, 0, 0, 110));
    drawText(painter, label, centre, pixel, Qt::white);
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}   // namespace Pictures
