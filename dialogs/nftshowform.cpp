#include "dialogs/nftshowform.h"
#include "ui_nftshowform.h"

#include "app/keyboardnavigation.h"
#include "app/elidedlabel.h"
#include "app/loadingmovie.h"
#include "dialogs/showsendtoken.h"
#include "service/request.h"
#include "service/snapshotreading.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace {

constexpr int contentIdLength = 46;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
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

QString nftCaption(const NftRecord &record)
{
    return unitText(record.symbol, QStringLiteral("yrc721"), record.contract) + QStringLiteral(" ID: ")
           + QString::number(record.tokenId);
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
    // The watcher is the context's child and lives on its thread: when the context goes, the
    // watcher goes with it, and the finished decoding has no one left to tell.
    auto *watcher = new QFutureWatcher<NftPicture>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        watcher->deleteLater();
        // A decoding dropped unstarted, as the application ends, finishes without a result.
        if (watcher->future().resultCount() == 0)
            return;
        done(watcher->result());
    });
    auto promise = std::make_shared<QPromise<NftPicture>>();
    watcher->setFuture(promise->future());
    picturePool()->start([promise, data, side] {
        promise->start();
        NftPicture picture;
        QImage image;
        picture.decoded = image.loadFromData(data);
        if (picture.decoded)
            picture.square = squareImage(image, side);
        promise->addResult(picture);
        promise->finish();
    });
}

NftShowForm::NftShowForm(QWidget *parent)
    : QDialog(parent)
    , loadingMovie(newLoadingMovie(this))
    , ui(new Ui::NftShowForm)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);
    KeyboardNavigation::pressOnReturn(ui->pageShowNft, ui->sendButton);
    // The symbol comes from the service: shown as it is, never read as markup.
    ui->idLabel->setTextFormat(Qt::PlainText);

    ui->labelNft->setMovie(loadingMovie);
    loadingMovie->start();
    ui->labelNft->show();
}

NftShowForm::~NftShowForm()
{
    delete ui;
}

void NftShowForm::setNftList(const QList<NftRecord> &list)
{
    nftList = list;
}

void NftShowForm::setNftIndex(int index)
{
    nftIndex = index;
}

void NftShowForm::setPrivateKeySource(PrivateKeySource source)
{
    privateKeySource = std::move(source);
}

void NftShowForm::setOwnerAddress(const QString &address)
{
    ownerAddress = address;
}

const NftRecord *NftShowForm::record() const
{
    if (nftIndex < 0 || nftIndex >= nftList.size())
        return nullptr;
    return &nftList.at(nftIndex);
}

bool NftShowForm::shows(const NftRecord &other) const
{
    const NftRecord *r = record();
    return r && r->contract == other.contract && r->tokenId == other.tokenId;
}

void NftShowForm::setHeld(bool held)
{
    if (this->held == held)
        return;
    this->held = held;
    ui->sendButton->setEnabled(held);
    showCaption();
}

void NftShowForm::showCaption()
{
    const NftRecord *r = record();
    if (!r)
        return;
    QString caption = nftCaption(*r);
    // Named as its cell in the gallery is, so a screen reader says which NFT this is.
    ui->labelNft->setAccessibleName(tr("Изображение NFT %1").arg(caption));
    if (!held)
        caption = tr("%1 — больше не принадлежит кошельку").arg(caption);
    ElidedLabel::setText(ui->idLabel, caption);
}

void NftShowForm::loadNft()
{
    const NftRecord *r = record();
    if (!r)
        return;
    showCaption();

    // Without an identifier there is nothing to ask for: shown at once as a picture that cannot be
    // had, and the send button works all the same.
    const QString pictureId = nftPictureId(*r);
    if (pictureId.isEmpty()) {
        showPicture(NftPicture());
        return;
    }
    Request::send(Request::GatewayGet, pictureId, {}, this, nullptr,
                  [this](const Request::Reply &reply) {
                      // Sized as the view is when the picture comes; a later resize does not fetch
                      // or scale it again. An error page may be a picture too, but not this NFT's.
                      squarePictureLater(reply.success ? reply.body : QByteArray(), pictureSide(), this,
                                         [this](const NftPicture &picture) { showPicture(picture); });
                  });
}

int NftShowForm::pictureSide() const
{
    // The picture's place runs from under the title to above the send button, less the layout's
    // gap on either side of the picture; the spacer under it takes whatever the picture leaves,
    // so the place is the same whatever labelNft shows now.
    const int gap = ui->verticalLayout->spacing();
    const int height = ui->sendButton->geometry().top() - ui->idLabel->geometry().bottom() - 1 - 2 * gap;
    // Wider than high, the whole square must still fit above the buttons.
    return qMax(1, qMin(width(), height));
}

void NftShowForm::showPicture(const NftPicture &picture)
{
    if (picture.decoded) {
        ui->labelNft->setPixmap(QPixmap::fromImage(picture.square));
    } else {
        ui->labelNft->setPixmap(QPixmap(QStringLiteral(":/resources/images/not_support.png")));
    }
    loadingMovie->stop();
}

void NftShowForm::on_pushButton_pressed()
{
    close();
}

void NftShowForm::closeSendSlot()
{
    pages.showMainPage();
}

void NftShowForm::on_sendButton_pressed()
{
    const NftRecord *r = record();
    if (!r || !held)
        return;
    // In NFT mode the id is also the available balance, so the balance check always passes.
    auto *page = new ShowSendToken(nullptr, true, double(r->tokenId));
    page->setAvailableBalance(double(r->tokenId));
    page->setContract(r->contract);
    page->setTokenName(nftCaption(*r));
    page->setFromAddress(ownerAddress);
    page->setPrivateKey(privateKeySource ? privateKeySource() : QString());
    pages.push(page, this, &NftShowForm::closeSendSlot);
}
