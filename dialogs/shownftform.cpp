#include "dialogs/shownftform.h"
#include "ui_shownftform.h"

#include "app/elidedlabel.h"
#include "app/loadingmovie.h"
#include "app/qexlabel.h"
#include "dialogs/nftshowform.h"
#include "service/account.h"
#include "service/request.h"

#include <QApplication>
#include <QMovie>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int pictureSide = 150;
// The not-supported picture keeps the 4:3 of its own 320 × 240 at the cell's width.
constexpr int notSupportedHeight = 113;
constexpr int columns = 2;
constexpr int cellMargin = 5;
// Twice the decoders at most, so one is always waiting for a free decoder.
constexpr int picturesInFlight = 8;

QVBoxLayout *newCell()
{
    auto *cell = new QVBoxLayout;
    cell->setContentsMargins(cellMargin, cellMargin, cellMargin, cellMargin);
    return cell;
}

} // namespace

ShowNftForm::ShowNftForm(QWidget *parent, const Account *account, const QString &contract,
                         const QString &ownerAddress)
    : QDialog(parent)
    , account(account)
    , ownerAddress(ownerAddress)
    , contract(contract)
    , loadingMovie(newLoadingMovie(this))
    , ui(new Ui::ShowNftForm)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);
    // The collection's name comes from the service: shown as it is, never read as markup.
    ui->nameLabel->setTextFormat(Qt::PlainText);
    // The pictures are the stops of Tab, not the area around them, which follows the one that has
    // the keyboard into view.
    ui->scrollArea->setFocusPolicy(Qt::NoFocus);
    focusFollower = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && ui->scrollAreaWidgetContents->isAncestorOf(now))
            ui->scrollArea->ensureWidgetVisible(now);
    });
    loadNfts(contract);
    connect(account, &Account::accepted, this, &ShowNftForm::followAccount);
}

ShowNftForm::~ShowNftForm()
{
    // Focus moves while the widgets below go, after this object has stopped being a gallery.
    disconnect(focusFollower);
    delete ui;
}

void ShowNftForm::setPrivateKeySource(PrivateKeySource source)
{
    privateKeySource = std::move(source);
}

void ShowNftForm::loadNfts(const QString &contract)
{
    unsentPictures.clear();
    ++generation;

    collectionNfts = account->heldNfts(contract);

    if (!collectionNfts.isEmpty())
        ElidedLabel::setText(ui->nameLabel, collectionNfts.first().name);

    for (int j = 0; j < collectionNfts.size(); ++j) {
        QVBoxLayout *cell = newCell();
        // Nothing to click yet: a plain label, out of the focus chain.
        auto *waiting = new QLabel;
        waiting->setMovie(loadingMovie);
        waiting->setAccessibleName(tr("Загрузка изображения NFT"));
        cell->addWidget(waiting);
        waitingLabels.append(waiting);
        ui->nftGridLayout->addLayout(cell, j / columns, j % columns, Qt::AlignHCenter | Qt::AlignTop);
    }
    // Nothing held, nothing waiting: an animation shown nowhere would run for as long as the page.
    if (!waitingLabels.isEmpty())
        loadingMovie->start();

    for (int i = 0; i < collectionNfts.size(); ++i) {
        const QString pictureId = nftPictureId(collectionNfts.at(i));
        // Nothing to ask the gateway for: the NFT shows at once as one whose picture cannot be had,
        // so that it can still be opened and sent.
        if (pictureId.isEmpty()) {
            addPictureCell(collectionNfts.at(i), i, NftPicture());
            continue;
        }
        unsentPictures.append({i, pictureId});
    }
    // A few fetches at a time, each reply sending the next. Asked all at once, a large collection's
    // downloads reach this thread as thousands of pieces together, which Qt's HTTP layer hands over
    // in one go between two frames; and the decoders, not the network, set the pace anyway.
    for (int k = 0; k < picturesInFlight; ++k)
        sendNextPicture();
}

void ShowNftForm::sendNextPicture()
{
    if (unsentPictures.isEmpty())
        return;
    const UnsentPicture next = unsentPictures.takeFirst();
    const NftRecord r = collectionNfts.at(next.index);
    const int i = next.index;
    // Each reply, the failed ones too, takes the next place and lets the next fetch go; one for a
    // grid made before this one has neither.
    Request::send(Request::GatewayGet, next.pictureId, {}, this, nullptr,
                  [this, r, i, made = generation](const Request::Reply &reply) {
                      if (made != generation)
                          return;
                      sendNextPicture();
                      // An error page may be a picture too, but it is not this NFT's.
                      pictureArrived(r, i, reply.success ? reply.body : QByteArray());
                  });
}

void ShowNftForm::pictureArrived(const NftRecord &record, int index, const QByteArray &data)
{
    squarePictureLater(data, pictureSide, this, [this, record, index, made = generation](const NftPicture &picture) {
        // Decoded for a grid made before this one: its place is no longer there.
        if (made == generation)
            addPictureCell(record, index, picture);
    });
}

void ShowNftForm::addPictureCell(const NftRecord &record, int index, const NftPicture &picture)
{
    const QString caption = nftCaption(record);

    auto *captionLabel = new ElidingLabel;
    captionLabel->setMinimumWidth(pictureSide);
    // The symbol is the service's text: shown as it is, never read as markup, and within the
    // picture's width.
    ElidedLabel::setText(captionLabel, caption);
    captionLabel->setAlignment(Qt::AlignCenter);

    auto *pictureLabel = new QExLabel;
    connect(pictureLabel, &QExLabel::clicked, this, &ShowNftForm::openNftSlot);
    pictureLabel->setObjectName(QString::number(index));
    pictureLabel->setAccessibleName(tr("Изображение NFT %1").arg(caption));

    // A failed fetch arrives as bytes that do not decode, so it shows like an unknown format.
    if (picture.decoded)
        pictureLabel->setPixmap(QPixmap::fromImage(picture.square));
    else
        pictureLabel->setPixmap(QPixmap(QStringLiteral(":/resources/images/not_support.png"))
                                    .scaled(pictureSide, notSupportedHeight, Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation));

    QVBoxLayout *cell = newCell();
    cell->addWidget(pictureLabel);
    cell->addWidget(captionLabel);

    // Its own NFT's place, whichever reply came first, covering the waiting cell there: the grid
    // is in the order of the collection at every opening.
    const int place = index;
    ui->nftGridLayout->addLayout(cell, place / columns, place % columns, Qt::AlignHCenter | Qt::AlignTop);

    // The animation of the place goes, so no screen reader still finds a picture loading there; the
    // movie stops with the last one.
    if (place < waitingLabels.size() && waitingLabels.at(place)) {
        // Its layout lets go of it as it is deleted.
        delete std::exchange(waitingLabels[place], nullptr);
    }
    if (std::all_of(waitingLabels.cbegin(), waitingLabels.cend(), [](const QLabel *l) { return l == nullptr; }))
        loadingMovie->stop();
}

void ShowNftForm::on_pushButton_pressed()
{
    close();
}

void ShowNftForm::closeNFTSlot()
{
    nftView = nullptr;
}

void ShowNftForm::openNftSlot(QObject *label)
{
    const int index = label->objectName().toInt();

    nftView = new NftShowForm;
    nftView->setNftList(collectionNfts);
    nftView->setNftIndex(index);
    nftView->setPrivateKeySource(privateKeySource);
    nftView->setOwnerAddress(ownerAddress);
    nftView->followAccount(account);
    nftView->loadNft();
    pages.push(nftView, this, &ShowNftForm::closeNFTSlot);
}

void ShowNftForm::clearGrid()
{
    // The waiting cells still in the grid go with it, and so does their animation.
    waitingLabels.clear();
    loadingMovie->stop();
    // Cells are layouts holding a picture and a caption, or the waiting animation.
    while (QLayoutItem *item = ui->nftGridLayout->takeAt(0)) {
        if (QLayout *cell = item->layout()) {
            while (QLayoutItem *part = cell->takeAt(0)) {
                delete part->widget();
                delete part;
            }
        }
        delete item->widget();
        delete item;
    }
}

void ShowNftForm::followAccount()
{
    const QList<NftRecord> held = account->heldNfts(contract);
    const auto same = [](const NftRecord &a, const NftRecord &b) {
        return a.tokenId == b.tokenId && a.contract == b.contract && a.symbol == b.symbol
               && a.uri == b.uri && a.name == b.name;
    };
    const bool unchanged = held.size() == collectionNfts.size()
                           && std::equal(held.cbegin(), held.cend(), collectionNfts.cbegin(), same);
    if (!unchanged) {
        clearGrid();
        loadNfts(contract);
    }
}
