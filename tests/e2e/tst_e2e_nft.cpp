#include "app/mainwindow.h"
#include "app/qexlabel.h"
#include "dialogs/nftshowform.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/shownftform.h"
#include "dialogs/tokens.h"
#include "devnetprocess.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/uitest.h"
#include "walletuser.h"

#include <QFile>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>

#include <algorithm>

namespace {

using Fixtures::password;
const QString createdPrefix = QStringLiteral("Создана транзакция:\n");
// The side of a gallery cell's picture.
constexpr int cellSide = 150;

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// The captions ("DPIX ID: 7") of a gallery's cells that show a picture of their own, square and of
// the cell's size. A waiting cell holds only its animation and a picture that did not decode shows
// 150 x 113; neither counts.
QStringList squaredPictureCaptions(const ShowNftForm *gallery)
{
    QStringList captions;
    const auto *grid = gallery ? gallery->findChild<QGridLayout *>(QStringLiteral("nftGridLayout")) : nullptr;
    for (int i = 0; grid && i < grid->count(); ++i) {
        const QLayout *cell = grid->itemAt(i)->layout();
        if (!cell || cell->count() != 2)
            continue;
        const auto *picture = qobject_cast<QExLabel *>(cell->itemAt(0)->widget());
        const auto *caption = qobject_cast<QLabel *>(cell->itemAt(1)->widget());
        if (picture && caption && picture->pixmap().size() == QSize(cellSide, cellSide))
            captions << caption->text();
    }
    return captions;
}

QStringList captionsOf(const QStringList &ids)
{
    QStringList captions;
    for (const QString &id : ids)
        captions << QStringLiteral("DPIX ID: ") + id;
    return captions;
}

} // namespace

// An NFT of the welcome grant sent from its gallery to a second devnet wallet, through the real
// main window: the token list's collection row opens the gallery, a picture opens its view, and
// the view sends it.
class NftStoriesTest : public QObject
{
    Q_OBJECT

private:
    DevnetProcess devnet;

    // The ids of the Devnet Pixels the address holds, as the devnet's transfers say: each id received
    // and not sent again, whatever order the transfers are listed in.
    QStringList heldIds(const QString &address)
    {
        QMap<QString, int> balance;
        const QJsonArray transfers = devnet.account(address)[QLatin1String("transactions")]
                                                            [QLatin1String("txs_token")].toArray();
        for (const QJsonValue &transfer : transfers) {
            if (transfer[QLatin1String("type")].toString() != QLatin1String("yrc721"))
                continue;
            const QString value = transfer[QLatin1String("value")].toString();
            if (value.startsWith(QLatin1Char('-')))
                --balance[value.mid(1)];
            else
                ++balance[value];
        }
        QStringList held;
        for (auto it = balance.cbegin(); it != balance.cend(); ++it) {
            for (int i = 0; i < it.value(); ++i)
                held << it.key();
        }
        return held;
    }

    // The token list from the main page's counter, and the collection's row double-clicked in it.
    void openGallery(MainWindow &window, QPointer<Tokens> *list, QPointer<ShowNftForm> *gallery)
    {
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
        *list = UiTest::currentPage<Tokens>(UiTest::mainStack(window));
        QVERIFY2(*list, "the token list did not open");
        WalletUser::doubleClickRow(UiTest::find<QTableView>(list->data(), QStringLiteral("tokenView")),
                                   QStringLiteral("DPIX"));
        if (QTest::currentTestFailed())
            return;
        *gallery = UiTest::currentPage<ShowNftForm>(
            UiTest::find<QStackedWidget>(list->data(), QStringLiteral("stackedWidget")));
        QVERIFY2(*gallery, "the gallery did not open");
        QCOMPARE(UiTest::find<QLabel>(gallery->data(), QStringLiteral("nameLabel"))->text(),
                 QStringLiteral("Devnet Pixels"));
    }

    // Each page closed with its own button, the innermost first.
    void closePages(const QList<QPointer<QWidget>> &pages)
    {
        for (const QPointer<QWidget> &page : pages) {
            QVERIFY(page);
            UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("pushButton")));
            QTRY_VERIFY(page.isNull());
        }
    }

private slots:
    void initTestCase()
    {
        const QString problem = devnet.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void cleanupTestCase()
    {
        QVERIFY2(devnet.stop(), "the devnet did not stop cleanly");
    }

    void cleanup()
    {
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
    }

    // The gallery shows the three pictures of the grant squared; one of them, opened and sent,
    // reaches the other wallet, and the gallery opened after the next snapshot shows the two left.
    // At the users' refresh interval, which puts the send seconds after the grant: transfers of one
    // second keep the reply's order, newest first, and the gallery walking them oldest first would
    // meet the send before the grant.
    void nftSentFromTheGalleryLeavesTwo()
    {
        const QString recipient = devnet.newAddress().first;
        QVERIFY(!recipient.isEmpty());
        MainWindow window;
        window.show();
        E2E_STEP(WalletUser::makeNewWallet(window, password));
        const QString address = MainWindowTestAccess::walletAddress(window);
        E2E_STEP(WalletUser::waitForBalance(window, QStringLiteral("100.00000000 MVK")));
        const QStringList granted = heldIds(address);
        QCOMPARE(granted.size(), 3);

        QPointer<Tokens> list;
        QPointer<ShowNftForm> gallery;
        E2E_STEP(openGallery(window, &list, &gallery));
        // The devnet's pictures have different shapes: every one of them comes out square.
        QTRY_COMPARE_WITH_TIMEOUT(sorted(squaredPictureCaptions(gallery)), sorted(captionsOf(granted)),
                                  WalletUser::answerMs);

        auto *picture = gallery->findChild<QExLabel *>(QStringLiteral("0"));
        QVERIFY(picture);
        QTRY_VERIFY(picture->isVisible());
        QTest::mouseClick(picture, Qt::LeftButton);
        auto *galleryStack = UiTest::find<QStackedWidget>(gallery.data(), QStringLiteral("stackedWidget"));
        QPointer<NftShowForm> view = UiTest::currentPage<NftShowForm>(galleryStack);
        QVERIFY2(view, "the NFT view did not open");
        const QString title = UiTest::find<QLabel>(view.data(), QStringLiteral("idLabel"))->text();
        QVERIFY2(captionsOf(granted).contains(title), qPrintable(title));
        const QString sentId = title.mid(QStringLiteral("DPIX ID: ").size());
        const QLabel *large = UiTest::find<QLabel>(view.data(), QStringLiteral("labelNft"));
        QTRY_VERIFY_WITH_TIMEOUT(!large->pixmap().isNull(), WalletUser::answerMs);
        QCOMPARE(large->pixmap().width(), large->pixmap().height());

        UiTest::press(UiTest::find<QPushButton>(view.data(), QStringLiteral("sendButton")));
        auto *viewStack = UiTest::find<QStackedWidget>(view.data(), QStringLiteral("stackedWidget"));
        QPointer<ShowSendToken> send = UiTest::currentPage<ShowSendToken>(viewStack);
        QVERIFY2(send, "the send page did not open");
        auto *idEdit = UiTest::find<QLineEdit>(send.data(), QStringLiteral("amountEdit"));
        QCOMPARE(idEdit->text(), sentId);
        QVERIFY(idEdit->isReadOnly());
        UiTest::type(UiTest::find<QLineEdit>(send.data(), QStringLiteral("addressEdit")), recipient);
        UiTest::press(UiTest::find<QPushButton>(send.data(), QStringLiteral("sendButton")));
        UiTest::confirmSend(send);
        QString result;
        E2E_STEP(WalletUser::closeResultMessage(send, &result));
        QVERIFY2(result.startsWith(createdPrefix), qPrintable(result));
        const QString txId = result.mid(createdPrefix.size());

        // The ledger: that very NFT changed hands, nothing else did.
        QStringList left = granted;
        left.removeOne(sentId);
        QCOMPARE(sorted(heldIds(address)), sorted(left));
        QVERIFY(heldIds(recipient).contains(sentId));
        QCOMPARE(devnet.tokenBalance(address, QStringLiteral("DPIX")), 2.0);
        QCOMPARE(devnet.tokenBalance(recipient, QStringLiteral("DPIX")), 4.0);
        QVERIFY(devnet.transferHashes(recipient).contains(txId));

        E2E_STEP(closePages({view.data(), gallery.data(), list.data()}));
        QTRY_COMPARE_WITH_TIMEOUT(WalletUser::historyHashes(window).value(0), txId, WalletUser::snapshotMs);
        QCOMPARE(WalletUser::historyAmounts(window).value(0), QStringLiteral("-%1 DPIX").arg(sentId));

        E2E_STEP(openGallery(window, &list, &gallery));
        QTRY_COMPARE_WITH_TIMEOUT(sorted(squaredPictureCaptions(gallery)), sorted(captionsOf(left)),
                                  WalletUser::answerMs);
        const QAbstractItemModel *rows = UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView"))->model();
        const QModelIndexList collection = rows->match(rows->index(0, 0), Qt::DisplayRole, QStringLiteral("DPIX"));
        QCOMPARE(collection.size(), 1);
        QCOMPARE(rows->index(collection.first().row(), 1).data().toDouble(), 2.0);
    }
};

MORVEK_TEST_MAIN(NftStoriesTest)
#include "tst_e2e_nft.moc"
