#include "service/nftpicture.h"

#include "service/offthread.h"
#include "service/digits.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <utility>

namespace {

constexpr int contentIdLength = 46;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || Digits::isDigit(c);
}

// Pictures are decoded in a pool of their own. Qt's smooth scaling and format conversions split a
// large image over the global pool and wait for the pieces, also on the GUI thread (every frame of
// the loading animation is scaled so); decoding a collection in the global pool would make each of
// those waits queue behind it. Half the cores at most, so the GUI and network threads keep theirs,
// and no more than four: each decode may hold an image as large as QImageReader's allocation limit.
QThreadPool *decoders = nullptr;

void stopDecoders()
{
    // Before the application goes, not at static destruction: a decode still running scales
    // through the global pool, which must exist until it is done.
    decoders->clear();
    decoders->waitForDone();
    delete decoders;
    decoders = nullptr;
}

QThreadPool *picturePool()
{
    if (!decoders) {
        decoders = new QThreadPool;
        decoders->setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
        qAddPostRoutine(stopDecoders);
    }
    return decoders;
}

} // namespace

QImage squareImage(const QImage &image, int side)
{
    if (image.isNull() || side <= 0)
        return QImage();
    if (image.width() == side && image.height() == side)
        return image;

    QImage canvas(side, side, QImage::Format_ARGB32);
    canvas.fill(0);

    // The square is cut before it is scaled: scaled first, a long thin picture (a few bytes of GIF
    // can say 20000 × 1) would become gigabytes at its full length only to lose nearly all of it.
    // Integer division rounds down, so an odd excess loses its extra pixel at the far end.
    const int width = image.width();
    const int height = image.height();
    const QRect centre = width > height ? QRect((width - height) / 2, 0, height, height)
                                        : QRect(0, (height - width) / 2, width, width);
    QImage cut = image.copy(centre);
    if (cut.width() != side)
        cut = cut.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QPainter painter(&canvas);
    painter.drawImage(0, 0, cut);
    painter.end();
    return canvas;
}

QString nftPictureId(const NftRecord &record)
{
    QString json = record.uri;
    json.replace(QLatin1Char('\''), QLatin1Char('"'));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QString();
    const QString id = document.object().value(QLatin1String("ipfs_url")).toString();
    if (id.size() != contentIdLength)
        return QString();
    for (const QChar c : id) {
        if (!isAsciiLetterOrDigit(c))
            return QString();
    }
    return id;
}

void squarePictureLater(const QByteArray &data, int side, QObject *context,
                        std::function<void(const NftPicture &picture)> done)
{
    OffThread::run<NftPicture>(
        picturePool(), context,
        [data, side] {
            NftPicture picture;
            QImage image;
            picture.decoded = image.loadFromData(data);
            if (picture.decoded)
                picture.square = squareImage(image, side);
            return picture;
        },
        std::move(done));
}

