#pragma once

#include "service/accountsnapshot.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QObject;

// An NFT's picture from its record to the square the gallery and the NFT view show: no widget, so
// the pages, the fuzzers and the benchmarks share it.

// The picture of an NFT cut to a square of `side` pixels: the excess of its longer side cut off about
// evenly (one pixel more at the far end when it is odd), the rest scaled to fit, on a transparent
// canvas. A null image stays null, one of exactly side × side is returned as it is.
QImage squareImage(const QImage &image, int side);

// The IPFS content identifier of an NFT's picture, read from the record's uri (a JSON object written
// with apostrophes for quotation marks); empty when there is none to fetch. It is appended to the
// gateway's URL, so only the 46 ASCII letters and digits of an identifier are taken: a "/", "?",
// "#", "%" or ".." would change what is asked of the gateway.
QString nftPictureId(const NftRecord &record);

// What the bytes of a picture gave: whether they decoded, and if so their square.
struct NftPicture
{
    bool decoded = false;
    QImage square;
};

// Decodes picture data and cuts it to a square of `side` pixels (squareImage) off the GUI thread, so
// that a collection's large pictures do not hold up the event loop; then calls `done` on the GUI
// thread. The decoding is tied to `context`: once it is gone, `done` is never called.
void squarePictureLater(const QByteArray &data, int side, QObject *context,
                        std::function<void(const NftPicture &picture)> done);
