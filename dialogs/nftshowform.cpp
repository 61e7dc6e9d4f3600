#include "dialogs/nftshowform.h"
#include "ui_nftshowform.h"

#include "app/keyboardnavigation.h"
#include "app/elidedlabel.h"
#include "app/loadingmovie.h"
#include "dialogs/showsendtoken.h"
#include "service/account.h"
#include "service/nfttokenid.h"
#include "service/request.h"
#include "service/snapshotreading.h"

#include <QCoreApplication>
#include <QMovie>
#include <QPixmap>

#include <algorithm>
#include <memory>
#include <utility>

QString nftCaption(const NftRecord &record)
{
    return unitText(record.symbol, QStringLiteral("yrc721"), record.contract) + QStringLiteral(" ID: ")
           + nftIdDigits(record.tokenId);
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

void NftShowForm::followAccount(const Account *account)
{
    connect(account, &Account::accepted, this, [this, account] {
        const NftRecord *r = record();
        if (!r)
            return;
        const QList<NftRecord> held = account->heldNfts(r->contract);
        setHeld(std::any_of(held.cbegin(), held.cend(), [this](const NftRecord &h) { return shows(h); }));
    });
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

void NftShowForm::on_sendButton_pressed()
{
    const NftRecord *r = record();
    if (!r || !held)
        return;
    // In NFT mode the id is also the available balance, so the balance check always passes. The
    // id goes as its digits: a double would lose those of an id past 2^53.
    const QString id = nftIdDigits(r->tokenId);
    auto *page = new ShowSendToken(nullptr, true, id);
    page->setAvailableBalance(id.toDouble());
    page->setContract(r->contract);
    page->setTokenName(nftCaption(*r));
    page->setFromAddress(ownerAddress);
    page->setPrivateKey(privateKeySource ? privateKeySource() : QString());
    pages.push(page);
}
