#include "app/message.h"
#include "app/qexlabel.h"
#include "dialogs/nftshowform.h"
#include "dialogs/shownftform.h"
#include "dialogs/showsendtoken.h"
#include "service/nfttokenid.h"
#include "service/request.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QBuffer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(TestService::Reply)

// What the widgets cannot show: which records the replay left held, in their order.
struct NftTestAccess
{
    static const QList<NftRecord> &collectionNfts(const ShowNftForm &page) { return page.collectionNfts; }
    // A gateway reply handed to the gallery as the request builder hands it.
    static void pictureArrived(ShowNftForm &page, int index, const QByteArray &data)
    {
        page.pictureArrived(page.collectionNfts.at(index), index, data);
    }
};

namespace {

using Fixtures::walletAddress;
using Fixtures::walletKey;
const QString collection = QStringLiteral("ZcollectionPixels00000000000000000");
const QString otherCollection = QStringLiteral("ZcollectionOther000000000000000000");
using Fixtures::recipient;

// A content identifier of 46 ASCII letters and digits, one per NFT.
QString contentId(int n)
{
    return QStringLiteral("Qm%1").arg(n, 44, 10, QLatin1Char('a'));
}

QString uriWith(const QString &ipfsUrl)
{
    return QStringLiteral("{'name': 'x', 'ipfs_url': '%1'}").arg(ipfsUrl);
}

QString gatewayPath(const QString &id)
{
    return QStringLiteral("/ipfs/") + id;
}

NftRecord nft(qint64 id, qint32 timestamp, const QString &uri = QString(),
              const QString &contract = collection)
{
    NftRecord r;
    r.symbol = QStringLiteral("ABC");
    r.contract = contract;
    r.tokenId = nftTokenId(QString::number(id));
    r.uri = uri;
    r.name = QStringLiteral("Pixels %1").arg(id);
    r.timestamp = timestamp;
    return r;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return png(image);
}

const QRgb blue = qRgb(0, 0, 255);
const QRgb red = qRgb(255, 0, 0);
const QRgb yellow = qRgb(255, 255, 0);
const QRgb green = qRgb(0, 255, 0);

// A picture whose longer side carries red bands where a centred square cuts it and yellow bands just
// inside the cut, around a green centre, on blue. Red must be gone from the square, the yellow must
// reach both of its edges and the green must sit in its middle.
QImage markedPicture(int width, int height)
{
    const bool wide = width >= height;
    const int length = wide ? width : height;
    const int shorter = wide ? height : width;
    const int excess = (length - shorter) / 2;
    const int band = shorter / 10;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(blue);
    QPainter painter(&image);
    const auto across = [&](int from, int to, QRgb colour) {
        if (to <= from)
            return;
        painter.fillRect(wide ? QRect(from, 0, to - from, height) : QRect(0, from, width, to - from),
                         QColor(colour));
    };
    across(0, excess - 3, red);
    across(length - excess + 3, length, red);
    across(excess + 3, excess + 3 + band, yellow);
    across(length - excess - 3 - band, length - excess - 3, yellow);
    painter.fillRect(QRect(width / 2 - band / 2, height / 2 - band / 2, band, band), QColor(green));
    return image;
}

// Every pixel of its own colour: red and green tell the column and row, so a shift by one shows.
// Odd rows are fully transparent, so a canvas that is not would show through.
QImage codedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y % 2 ? qRgba(0, 0, 0, 0) : qRgba(x % 256, y % 256, x / 256 + 1, 255));
    }
    return image;
}

bool nearly(QRgb pixel, QRgb expected)
{
    return qAbs(qRed(pixel) - qRed(expected)) < 40 && qAbs(qGreen(pixel) - qGreen(expected)) < 40
           && qAbs(qBlue(pixel) - qBlue(expected)) < 40;
}

bool hasRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100)
                return true;
        }
    }
    return false;
}

// Checks a square made of a marked picture, in the direction the picture was cut.
void verifyMarkedSquare(const QImage &square, bool wide)
{
    const int side = square.width();
    QCOMPARE(square.size(), QSize(side, side));
    const auto at = [&](int along, int across) {
        return wide ? square.pixel(along, across) : square.pixel(across, along);
    };
    QVERIFY(nearly(square.pixel(side / 2, side / 2), green));
    QVERIFY(nearly(at(side / 20, side / 4), yellow));
    QVERIFY(nearly(at(side - 1 - side / 20, side / 4), yellow));
    QVERIFY(!hasRed(square));
}

// Transparent pixels carry no colour; any other pixel must be the same.
bool samePixel(QRgb a, QRgb b)
{
    return (qAlpha(a) == 0 && qAlpha(b) == 0) || a == b;
}

// The bad "ipfs_url" values: each must leave its NFT without a fetch.
void addUnusableUriRows()
{
    QTest::addColumn<QString>("uri");
    const QString id = contentId(1);
    QTest::newRow("no ipfs_url") << QStringLiteral("{'name': 'x'}");
    QTest::newRow("ipfs_url a number") << QStringLiteral("{'ipfs_url': 12345}");
    QTest::newRow("uri not JSON") << QStringLiteral("ipfs://") + id;
    QTest::newRow("uri an array") << QStringLiteral("['%1']").arg(id);
    QTest::newRow("45 characters") << uriWith(id.left(45));
    QTest::newRow("47 characters") << uriWith(id + QLatin1Char('b'));
    QTest::newRow("with a slash") << uriWith(id.left(40) + QStringLiteral("/index"));
    QTest::newRow("with a question mark") << uriWith(id.left(43) + QStringLiteral("?a="));
    QTest::newRow("with a hash") << uriWith(id.left(45) + QLatin1Char('#'));
    QTest::newRow("with a percent sign") << uriWith(id.left(43) + QStringLiteral("%2F"));
    QTest::newRow("going up a folder") << uriWith(QStringLiteral("../../api/mvk/") + id.left(32));
    QTest::newRow("with a space") << uriWith(id.left(45) + QLatin1Char(' '));
    QTest::newRow("with a Cyrillic letter") << uriWith(id.left(45) + QStringLiteral("д"));
}

// The cells at one place of the grid, in the order they were added: a picture cell covers the
// waiting cell it lands on.
QList<QLayout *> cellsAt(QGridLayout *grid, int row, int column)
{
    QList<QLayout *> cells;
    for (int i = 0; i < grid->count(); ++i) {
        int r = -1, c = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &r, &c, &rowSpan, &columnSpan);
        if (r == row && c == column && grid->itemAt(i)->layout())
            cells.append(grid->itemAt(i)->layout());
    }
    return cells;
}

QLabel *labelOf(QLayout *cell, int position)
{
    if (!cell || position >= cell->count())
        return nullptr;
    return qobject_cast<QLabel *>(cell->itemAt(position)->widget());
}

bool isWaiting(QLayout *cell)
{
    const QLabel *label = labelOf(cell, 0);
    return cell->count() == 1 && label && label->objectName().isEmpty() && label->movie()
           && label->movie()->state() == QMovie::Running;
}

// A gallery of the given transfers, opened as the token list opens it: shown, deleting itself.
struct Gallery
{
    explicit Gallery(const QList<NftRecord> &transfers, const QString &contract = collection)
        : records(transfers)
        , fixture(new ShowNftForm(nullptr, accept(transfers), contract, walletAddress))
    {
        fixture.page->setPrivateKeySource([] { return walletKey; });
    }

    // The account, having accepted a snapshot of these transfers.
    Account *accept(const QList<NftRecord> &transfers)
    {
        AccountSnapshot snapshot;
        snapshot.nftList = transfers;
        account.accept(snapshot);
        return &account;
    }

    ShowNftForm *page() const { return fixture.page; }
    QStackedWidget *stack() const { return fixture.widget<QStackedWidget>("stackedWidget"); }
    QGridLayout *grid() const { return fixture.widget<QGridLayout>("nftGridLayout"); }
    QExLabel *picture(int index) const
    {
        return page()->findChild<QExLabel *>(QString::number(index));
    }
    int pictureCount() const
    {
        int count = 0;
        for (const QExLabel *label : page()->findChildren<QExLabel *>())
            count += label->objectName().isEmpty() ? 0 : 1;
        return count;
    }
    // The cell on top at a place of the grid, null when there is none.
    QLayout *topCell(int row, int column) const
    {
        const QList<QLayout *> cells = cellsAt(grid(), row, column);
        return cells.isEmpty() ? nullptr : cells.last();
    }

    // Declared first, so the gallery that points at them goes first.
    QList<NftRecord> records;
    Account account;
    UiTest::PageFixture<ShowNftForm> fixture;
};

// A view alone, as the gallery opens it, over a list of its own.
struct View
{
    explicit View(const QList<NftRecord> &list, int index = 0, int width = 480, int height = 700)
        : records(list)
        , fixture(new NftShowForm)
    {
        fixture.page->setNftList(records);
        fixture.page->setNftIndex(index);
        fixture.page->setPrivateKeySource([] { return walletKey; });
        fixture.page->setOwnerAddress(walletAddress);
        fixture.page->resize(width, height);
        fixture.page->loadNft();
    }

    NftShowForm *page() const { return fixture.page; }
    QLabel *picture() const { return fixture.widget<QLabel>("labelNft"); }
    QLabel *title() const { return fixture.widget<QLabel>("idLabel"); }
    QMovie *movie() const { return page()->findChild<QMovie *>(); }
    QStackedWidget *stack() const { return fixture.widget<QStackedWidget>("stackedWidget"); }

    QList<NftRecord> records;
    UiTest::PageFixture<NftShowForm> fixture;
};

} // namespace

// The NFT gallery of one collection, the view of one NFT, and the square both cut their pictures to.
class NftTest : public QObject
{
    Q_OBJECT

private:
    std::optional<TestService> service;

private slots:
    void init()
    {
        service.emplace();
        service->writeSettings();
    }

    void cleanup() { service.reset(); }

    void formsHaveTheirNamesAndTexts()
    {
        Gallery gallery({});
        QCOMPARE(gallery.page()->objectName(), QStringLiteral("ShowNftForm"));
        QCOMPARE(gallery.page()->metaObject()->className(), "ShowNftForm");
        QCOMPARE(gallery.page()->windowTitle(), QStringLiteral("Токены NFT"));
        QCOMPARE(gallery.stack()->widget(0)->objectName(), QStringLiteral("pageNFT"));
        QCOMPARE(gallery.fixture.widget<QPushButton>("pushButton")->text(), QStringLiteral("Закрыть"));
        QVERIFY(UiTest::isPrimary(gallery.fixture.widget<QPushButton>("pushButton")));
        QCOMPARE(gallery.grid()->contentsMargins(), QMargins(9, 9, 9, 9));

        View view({nft(1, 1)});
        QCOMPARE(view.page()->objectName(), QStringLiteral("NftShowForm"));
        QCOMPARE(view.page()->metaObject()->className(), "NftShowForm");
        QCOMPARE(view.page()->windowTitle(), QStringLiteral("NFT"));
        QCOMPARE(view.stack()->widget(0)->objectName(), QStringLiteral("pageShowNft"));
        QCOMPARE(view.fixture.widget<QPushButton>("sendButton")->text(), QStringLiteral("Отправить"));
        QCOMPARE(view.fixture.widget<QPushButton>("pushButton")->text(), QStringLiteral("Закрыть"));
        for (const char *name : {"sendButton", "pushButton"})
            QVERIFY(UiTest::isPrimary(view.fixture.widget<QPushButton>(name)));
    }

    void replayKeepsWhatIsStillHeld_data()
    {
        QTest::addColumn<QList<NftRecord>>("transfers");
        QTest::addColumn<QStringList>("held");   // "id@timestamp", in the order the replay left them

        const qint32 march15 = 1710460800;   // 2024-03-15
        const qint32 april2 = 1712016000;    // 2024-04-02
        QTest::newRow("received then sent") << QList<NftRecord>{nft(5, 10), nft(-5, 20)} << QStringList{};
        QTest::newRow("received twice, sent once: the first receipt goes")
            << QList<NftRecord>{nft(5, 10), nft(5, 20), nft(-5, 30)} << QStringList{"5@20"};
        QTest::newRow("a send before any receipt removes nothing")
            << QList<NftRecord>{nft(-7, 10), nft(7, 20)} << QStringList{"7@20"};
        QTest::newRow("listed out of time order")
            << QList<NftRecord>{nft(-5, april2), nft(9, april2 + 1), nft(5, march15)}
            << QStringList{"9@" + QString::number(april2 + 1)};
        QTest::newRow("other contracts skipped, and their ids cancel nothing")
            << QList<NftRecord>{nft(5, 10), nft(-5, 20, {}, otherCollection),
                                nft(9, 30, {}, otherCollection)}
            << QStringList{"5@10"};
        QTest::newRow("an id of 0 matches nothing")
            << QList<NftRecord>{nft(3, 10), nft(0, 20)} << QStringList{"3@10"};
        QTest::newRow("what remains keeps time order")
            << QList<NftRecord>{nft(3, 30), nft(1, 10), nft(2, 20), nft(-1, 40)}
            << QStringList{"2@20", "3@30"};
        QTest::newRow("ids beyond 32 bits cancel only their own")
            << QList<NftRecord>{nft(3000000000, 10), nft(3000000000 + 4294967296, 20), nft(-3000000000, 30)}
            << QStringList{"7294967296@20"};
        QTest::newRow("everything sent away")
            << QList<NftRecord>{nft(1, 1), nft(2, 2), nft(-2, 3), nft(-1, 4)} << QStringList{};
    }

    void replayKeepsWhatIsStillHeld()
    {
        QFETCH(QList<NftRecord>, transfers);
        QFETCH(QStringList, held);
        Gallery gallery(transfers);

        QStringList kept;
        for (const NftRecord &r : NftTestAccess::collectionNfts(*gallery.page()))
            kept << QStringLiteral("%1@%2").arg(r.tokenId).arg(r.timestamp);
        QCOMPARE(kept, held);

        // One place per held NFT, two to a row, and the title of the first one held. These have no
        // picture to fetch, so each place's waiting cell is covered at once by the NFT's own cell,
        // and its animation is gone from under it.
        QCOMPARE(gallery.grid()->count(), 2 * held.size());
        for (int j = 0; j < held.size(); ++j) {
            const QList<QLayout *> cells = cellsAt(gallery.grid(), j / 2, j % 2);
            QCOMPARE(cells.size(), 2);
            QCOMPARE(cells.first()->count(), 0);
            QCOMPARE(labelOf(cells.last(), 0)->objectName(), QString::number(j));
        }
        const QString title =
            held.isEmpty() ? QStringLiteral("NFT") : QStringLiteral("Pixels ") + held.first().section('@', 0, 0);
        QCOMPARE(gallery.fixture.widget<QLabel>("nameLabel")->text(), title);

        // The gallery sorts a copy of its own: the list it was given keeps its order.
        QCOMPARE(gallery.records.size(), transfers.size());
        for (int i = 0; i < transfers.size(); ++i)
            QCOMPARE(gallery.records.at(i).timestamp, transfers.at(i).timestamp);
    }

    void picturesTakeTheirOwnPlacesWhateverTheReplyOrder()
    {
        // Answered at different times, so they arrive as NFTs 3, 1, 4, 2, 0; each still takes the
        // place of its NFT in the collection, so the grid is the same at every opening.
        const QList<int> delays{1200, 300, 900, 0, 600};
        QList<NftRecord> transfers;
        for (int i = 0; i < delays.size(); ++i) {
            transfers << nft(10 + i, 100 + i, uriWith(contentId(i)));
            TestService::Reply reply = TestService::Reply::data(png(300, 200), "image/png");
            reply.delayMs = delays.at(i);
            service->enqueue(gatewayPath(contentId(i)), reply);
        }
        Gallery gallery(transfers);

        // The first to arrive, NFT 3, is in the second row's second place; the first place waits.
        QTRY_COMPARE_WITH_TIMEOUT(gallery.pictureCount(), 1, 10000);
        QCOMPARE(labelOf(gallery.topCell(1, 1), 0)->objectName(), QStringLiteral("3"));
        QVERIFY(isWaiting(gallery.topCell(0, 0)));

        QTRY_COMPARE_WITH_TIMEOUT(gallery.pictureCount(), 5, 10000);
        for (int k = 0; k < delays.size(); ++k) {
            QLayout *cell = gallery.topCell(k / 2, k % 2);
            QVERIFY(cell);
            QCOMPARE(labelOf(cell, 0)->objectName(), QString::number(k));
            QCOMPARE(labelOf(cell, 0)->pixmap().size(), QSize(150, 150));
            QCOMPARE(labelOf(cell, 1)->text(), QStringLiteral("ABC ID: %1").arg(10 + k));
            QCOMPARE(labelOf(cell, 1)->alignment(), Qt::AlignCenter);
            // Each covers the waiting cell that was there.
            QCOMPARE(cellsAt(gallery.grid(), k / 2, k % 2).size(), 2);
        }
    }

    void aQuickPictureDoesNotTakeTheSlowOnesPlace()
    {
        // The first to arrive takes long to decode; the second, which does not decode at all, is
        // done at once, and still takes the second place. The gateway keeps quiet: the replies are
        // handed over here.
        service->setDefault(gatewayPath(contentId(0)), TestService::Reply::never());
        service->setDefault(gatewayPath(contentId(1)), TestService::Reply::never());
        Gallery gallery({nft(1, 1, uriWith(contentId(0))), nft(2, 2, uriWith(contentId(1)))});
        NftTestAccess::pictureArrived(*gallery.page(), 0, png(4000, 4000));
        NftTestAccess::pictureArrived(*gallery.page(), 1, "not a picture");

        QTRY_COMPARE(gallery.pictureCount(), 2);
        QCOMPARE(labelOf(gallery.topCell(0, 0), 0)->objectName(), QStringLiteral("0"));
        QCOMPARE(labelOf(gallery.topCell(0, 0), 0)->pixmap().size(), QSize(150, 150));
        QCOMPARE(labelOf(gallery.topCell(0, 1), 0)->objectName(), QStringLiteral("1"));
        QCOMPARE(labelOf(gallery.topCell(0, 1), 0)->pixmap().size(), QSize(150, 113));
    }

    void theAnimationRunsOnlyWhileACellWaits_data()
    {
        QTest::addColumn<QList<NftRecord>>("opened");
        QTest::addColumn<QList<NftRecord>>("followed");
        QTest::addColumn<bool>("waiting");
        const NftRecord held = nft(5, 10, uriWith(contentId(0)));
        const NftRecord sent = nft(-5, 20, uriWith(contentId(0)));
        const NftRecord elsewhere = nft(7, 10, uriWith(contentId(1)), otherCollection);
        QTest::newRow("opened on a collection with nothing held")
            << QList<NftRecord>{elsewhere} << QList<NftRecord>{elsewhere} << false;
        QTest::newRow("the last one sent while its picture loads")
            << QList<NftRecord>{held} << QList<NftRecord>{held, sent} << false;
        QTest::newRow("one received into an empty collection")
            << QList<NftRecord>{elsewhere} << QList<NftRecord>{elsewhere, held} << true;
    }

    void theAnimationRunsOnlyWhileACellWaits()
    {
        QFETCH(QList<NftRecord>, opened);
        QFETCH(QList<NftRecord>, followed);
        QFETCH(bool, waiting);
        // The pictures never come: whatever waits, waits for as long as the test looks.
        service->setDefault(gatewayPath(contentId(0)), TestService::Reply::never());
        service->setDefault(gatewayPath(contentId(1)), TestService::Reply::never());
        Gallery gallery(opened);
        QMovie *movie = gallery.page()->findChild<QMovie *>();
        QVERIFY(movie);

        gallery.accept(followed);

        QCOMPARE(movie->state() == QMovie::Running, waiting);
        const QList<QLayout *> cells = cellsAt(gallery.grid(), 0, 0);
        QCOMPARE(!cells.isEmpty() && isWaiting(cells.last()), waiting);
        QCOMPARE(gallery.pictureCount(), 0);
    }

    void aLargeCollectionIsFetchedAFewAtATime()
    {
        // Ten pictures: the first answered late, the next seven never, the last two at once. Asked
        // all together, the last two would arrive first; fetched eight at a time, the ninth is only
        // asked for once the first has come, and the tenth once the ninth has.
        QList<NftRecord> transfers;
        for (int i = 0; i < 10; ++i) {
            transfers << nft(10 + i, 100 + i, uriWith(contentId(i)));
            TestService::Reply reply = TestService::Reply::data(png(64, 64), "image/png");
            if (i == 0)
                reply.delayMs = 300;
            else if (i < 8)
                reply = TestService::Reply::never();
            service->setDefault(gatewayPath(contentId(i)), reply);
        }
        Gallery gallery(transfers);

        QTRY_COMPARE_WITH_TIMEOUT(gallery.pictureCount(), 3, 10000);
        // Each in its own place, the seven between them still waiting.
        for (const int k : {0, 8, 9})
            QCOMPARE(labelOf(gallery.topCell(k / 2, k % 2), 0)->objectName(), QString::number(k));
        for (int k = 1; k < 8; ++k)
            QVERIFY(isWaiting(gallery.topCell(k / 2, k % 2)));
        QTRY_COMPARE(service->requests().size(), 10);
        QStringList asked;
        for (const TestService::Request &request : service->requests())
            asked << request.target;
        asked.sort();
        QStringList expected;
        for (int i = 0; i < 10; ++i)
            expected << gatewayPath(contentId(i));
        expected.sort();
        QCOMPARE(asked, expected);   // each once
    }

    void anUnusableIdShowsNotSupportedAtOnce_data() { addUnusableUriRows(); }

    void anUnusableIdShowsNotSupportedAtOnce()
    {
        QFETCH(QString, uri);
        // A fetch for the bad one would be answered at once; the good ones come later.
        TestService::Reply late = TestService::Reply::data(png(200, 200), "image/png");
        late.delayMs = 300;
        service->enqueue(gatewayPath(contentId(0)), late);
        service->enqueue(gatewayPath(contentId(2)), late);
        Gallery gallery({nft(1, 1, uriWith(contentId(0))), nft(2, 2, uri), nft(3, 3, uriWith(contentId(2)))});

        // Before any reply: the bad one already has its cell, in its own place, with its caption.
        QCOMPARE(gallery.pictureCount(), 1);
        QCOMPARE(labelOf(gallery.topCell(0, 1), 0), gallery.picture(1));
        QCOMPARE(gallery.picture(1)->pixmap().size(), QSize(150, 113));
        QCOMPARE(labelOf(gallery.topCell(0, 1), 1)->text(), QStringLiteral("ABC ID: 2"));
        QVERIFY(isWaiting(gallery.topCell(0, 0)));

        // The other two fill the places around it; no place is left waiting.
        QTRY_COMPARE(gallery.pictureCount(), 3);
        QCOMPARE(service->requests().size(), 2);
        for (const int k : {0, 2}) {
            QLayout *cell = gallery.topCell(k / 2, k % 2);
            QVERIFY(!isWaiting(cell));
            QCOMPARE(labelOf(cell, 0)->pixmap().size(), QSize(150, 150));
        }

        // It opens its view like any other; the view asks for nothing, shows the not-supported
        // picture at its own size at once, stops its animation and sends the NFT.
        service->clearRequests();
        QTest::mouseClick(gallery.picture(1), Qt::LeftButton);
        auto *view = UiTest::currentPage<NftShowForm>(gallery.stack());
        QVERIFY(view);
        QCOMPARE(UiTest::find<QLabel>(view, QStringLiteral("idLabel"))->text(), QStringLiteral("ABC ID: 2"));
        auto *picture = UiTest::find<QLabel>(view, QStringLiteral("labelNft"));
        QCOMPARE(picture->pixmap().size(), QSize(320, 240));
        QVERIFY(!picture->movie());
        QCOMPARE(view->findChild<QMovie *>()->state(), QMovie::NotRunning);

        UiTest::press(UiTest::find<QPushButton>(view, QStringLiteral("sendButton")));
        auto *send = UiTest::currentPage<ShowSendToken>(UiTest::find<QStackedWidget>(view, QStringLiteral("stackedWidget")));
        QVERIFY(send);
        service->enqueue(QStringLiteral("/api/mvk/sendtoken"), R"({"status":"ok","tx_id":"ab12"})");
        UiTest::type(UiTest::find<QLineEdit>(send, QStringLiteral("addressEdit")), recipient);
        UiTest::press(UiTest::find<QPushButton>(send, QStringLiteral("sendButton")));
        UiTest::confirmSend(send);
        QTRY_COMPARE(service->requests().size(), 1);
        QVERIFY(service->requests().at(0).body.contains("&amount_or_id=2.000000&"));
    }

    void aPictureThatDoesNotDecodeShowsNotSupported_data()
    {
        QTest::addColumn<TestService::Reply>("reply");
        QTest::newRow("text said to be a picture")
            << TestService::Reply::data("not a picture", "image/png");
        QTest::newRow("a server error page")
            << TestService::Reply::data("<html><body>Bad gateway</body></html>", "text/html", 502);
        QTest::newRow("nothing found") << TestService::Reply::data(QByteArray(), QByteArray(), 404);
        QTest::newRow("a picture that is the gateway's error page")
            << TestService::Reply::data(png(300, 200), "image/png", 404);
        QTest::newRow("a picture from a failing server")
            << TestService::Reply::data(png(320, 240), "image/png", 500);
        QTest::newRow("the connection closed") << TestService::Reply::close();
        QTest::newRow("a picture cut short")
            << TestService::Reply::data(png(300, 200).left(200), "image/png");
    }

    void aPictureThatDoesNotDecodeShowsNotSupported()
    {
        QFETCH(TestService::Reply, reply);
        service->setDefault(gatewayPath(contentId(0)), reply);
        Gallery gallery({nft(8, 1, uriWith(contentId(0)))});
        gallery.page()->resize(436, 561);

        QTRY_VERIFY(gallery.picture(0));
        QCOMPARE(gallery.picture(0)->pixmap().size(), QSize(150, 113));
        QCOMPARE(labelOf(gallery.topCell(0, 0), 1)->text(), QStringLiteral("ABC ID: 8"));

        // It opens its view like any other picture; the view's own fetch fails alike and shows the
        // picture at its own size.
        QTest::mouseClick(gallery.picture(0), Qt::LeftButton);
        auto *view = UiTest::currentPage<NftShowForm>(gallery.stack());
        QVERIFY(view);
        QCOMPARE(UiTest::find<QLabel>(view, QStringLiteral("idLabel"))->text(), QStringLiteral("ABC ID: 8"));
        auto *picture = UiTest::find<QLabel>(view, QStringLiteral("labelNft"));
        QTRY_VERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->pixmap().size(), QSize(320, 240));
        QVERIFY(!picture->movie());
    }

    void squareImageCutsTheCentre_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("side");
        QTest::newRow("300 x 200 at 150: 225 x 150, 37 cut left, 38 right") << QSize(300, 200) << 150;
        QTest::newRow("300 x 200 at 480: 720 x 480 drawn at -120") << QSize(300, 200) << 480;
        QTest::newRow("200 x 300, tall, at 150") << QSize(200, 300) << 150;
        QTest::newRow("1024 x 1024 at 150, only scaled") << QSize(1024, 1024) << 150;
    }

    void squareImageCutsTheCentre()
    {
        QFETCH(QSize, source);
        QFETCH(int, side);
        const QImage square = squareImage(markedPicture(source.width(), source.height()), side);
        QCOMPARE(square.format(), QImage::Format_ARGB32);
        verifyMarkedSquare(square, source.width() >= source.height());
    }

    void squareImageCutsTheOddPixelAtTheFarEnd_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QPoint>("offset");   // the source pixel at the square's (0, 0)
        // Already 150 high (or wide), so not scaled: the cut is exact.
        QTest::newRow("one column too many: none cut on the left") << QSize(151, 150) << QPoint(0, 0);
        QTest::newRow("three too many: one left, two right") << QSize(153, 150) << QPoint(1, 0);
        QTest::newRow("four too many: two each side") << QSize(154, 150) << QPoint(2, 0);
        QTest::newRow("three rows too many: one top, two bottom") << QSize(150, 153) << QPoint(0, 1);
    }

    void squareImageCutsTheOddPixelAtTheFarEnd()
    {
        QFETCH(QSize, source);
        QFETCH(QPoint, offset);
        const QImage picture = codedPicture(source.width(), source.height());
        const QImage square = squareImage(picture, 150);
        QCOMPARE(square.size(), QSize(150, 150));
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 150; ++x) {
                if (!samePixel(square.pixel(x, y), picture.pixel(x + offset.x(), y + offset.y())))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs").arg(x).arg(y)));
            }
        }
    }

    void squareImageLeavesASquareOfItsSideAndANullImage()
    {
        const QImage exact = markedPicture(150, 150).convertToFormat(QImage::Format_RGB888);
        const QImage same = squareImage(exact, 150);
        QCOMPARE(same, exact);
        QCOMPARE(same.format(), QImage::Format_RGB888);
        QVERIFY(squareImage(QImage(), 150).isNull());
    }

    // A few bytes of GIF can say 20000 × 1: scaled before it is cut, such a picture took gigabytes.
    void squareImageOfALongThinPictureCutsBeforeScaling_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("side");
        QTest::newRow("20001 x 1 at 250") << QSize(20001, 1) << 250;
        QTest::newRow("1 x 20001 at 250") << QSize(1, 20001) << 250;
        QTest::newRow("30000 x 2 at 80") << QSize(30000, 2) << 80;
        QTest::newRow("3 x 25000 at 150") << QSize(3, 25000) << 150;
    }

    void squareImageOfALongThinPictureCutsBeforeScaling()
    {
        QFETCH(QSize, source);
        QFETCH(int, side);
        // Green exactly where the centred square is cut, red around it: the square is all green.
        const bool wide = source.width() > source.height();
        const int shorter = qMin(source.width(), source.height());
        const int excess = (qMax(source.width(), source.height()) - shorter) / 2;
        QImage picture(source, QImage::Format_RGB32);
        picture.fill(red);
        QPainter(&picture).fillRect(wide ? QRect(excess, 0, shorter, shorter) : QRect(0, excess, shorter, shorter),
                                    QColor(green));
        const QImage square = squareImage(picture, side);
        QCOMPARE(square.size(), QSize(side, side));
        QCOMPARE(square.format(), QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (!samePixel(square.pixel(x, y), green))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is not the centre's").arg(x).arg(y)));
            }
        }
    }

    void viewShowsTitleAndSquareAsWideAsItself_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("width");
        QTest::newRow("300 x 200 in a view 480 wide") << QSize(300, 200) << 480;
        QTest::newRow("200 x 300 in a view 506 wide") << QSize(200, 300) << 506;
        QTest::newRow("a square of the view's width") << QSize(480, 480) << 480;
    }

    void viewShowsTitleAndSquareAsWideAsItself()
    {
        QFETCH(QSize, source);
        QFETCH(int, width);
        const QImage picture = markedPicture(source.width(), source.height());
        service->enqueue(gatewayPath(contentId(4)), TestService::Reply::data(png(picture), "image/png"));
        NftRecord r = nft(12, 1, uriWith(contentId(4)));
        View view({r}, 0, width);

        QCOMPARE(view.title()->text(), QStringLiteral("ABC ID: 12"));
        QCOMPARE(view.picture()->movie()->state(), QMovie::Running);
        QTRY_VERIFY(!view.picture()->pixmap().isNull());
        const QImage shown = view.picture()->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(width, width));
        if (source == QSize(width, width)) {
            for (int y = 0; y < width; y += 7) {
                for (int x = 0; x < width; x += 7)
                    QVERIFY(samePixel(shown.pixel(x, y), picture.pixel(x, y)));
            }
        } else {
            verifyMarkedSquare(shown, source.width() >= source.height());
        }
        QVERIFY(!view.picture()->movie());
        QCOMPARE(service->requests().size(), 1);
    }

    void viewShowsTheWholeSquareWhenWiderThanHigh_data()
    {
        QTest::addColumn<QSize>("viewSize");
        QTest::newRow("the main window's size") << QSize(746, 538);
        QTest::newRow("far wider than high") << QSize(900, 320);
    }

    void viewShowsTheWholeSquareWhenWiderThanHigh()
    {
        QFETCH(QSize, viewSize);
        service->enqueue(gatewayPath(contentId(4)),
                         TestService::Reply::data(png(markedPicture(300, 200)), "image/png"));
        View view({nft(12, 1, uriWith(contentId(4)))}, 0, viewSize.width(), viewSize.height());

        QTRY_VERIFY(!view.picture()->pixmap().isNull());
        const QImage shown = view.picture()->pixmap().toImage();
        const int side = shown.width();
        QCOMPARE(shown.height(), side);
        QVERIFY(side < viewSize.width());
        verifyMarkedSquare(shown, true);

        // Laid out around the picture, all of it sits between the title and the buttons, the
        // buttons stay on the page, and the spacer has nothing left: no larger square would fit.
        QTRY_COMPARE(view.picture()->height(), side);
        const QRect title = view.title()->geometry();
        const QRect picture = view.picture()->geometry();
        QVERIFY(title.bottom() < picture.top());
        QVERIFY(picture.bottom() < view.fixture.widget<QPushButton>("sendButton")->geometry().top());
        QVERIFY(view.fixture.widget<QPushButton>("pushButton")->geometry().bottom() < viewSize.height());
        QCOMPARE(view.page()->size(), viewSize);
        const auto *column = view.fixture.widget<QVBoxLayout>("verticalLayout");
        QCOMPARE(column->itemAt(2)->spacerItem()->geometry().height(), 0);
    }

    void largeIdsAreShownAndSentExactly_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::newRow("beyond 32 bits") << qint64(3000000000);
        QTest::newRow("2^53 - 1, odd") << (qint64(1) << 53) - 1;
        QTest::newRow("2^53") << (qint64(1) << 53);
    }

    void largeIdsAreShownAndSentExactly()
    {
        QFETCH(qint64, id);
        const QString digits = QString::number(id);
        service->setDefault(gatewayPath(contentId(0)), TestService::Reply::data(png(64, 64), "image/png"));
        Gallery gallery({nft(id, 1, uriWith(contentId(0)))});
        QTRY_VERIFY(gallery.picture(0));
        QCOMPARE(labelOf(gallery.topCell(0, 0), 1)->text(), QStringLiteral("ABC ID: ") + digits);

        QTest::mouseClick(gallery.picture(0), Qt::LeftButton);
        auto *view = UiTest::currentPage<NftShowForm>(gallery.stack());
        QVERIFY(view);
        QCOMPARE(UiTest::find<QLabel>(view, QStringLiteral("idLabel"))->text(), QStringLiteral("ABC ID: ") + digits);
        UiTest::press(UiTest::find<QPushButton>(view, QStringLiteral("sendButton")));
        auto *send = UiTest::currentPage<ShowSendToken>(UiTest::find<QStackedWidget>(view, QStringLiteral("stackedWidget")));
        QVERIFY(send);
        QCOMPARE(UiTest::find<QLineEdit>(send, QStringLiteral("amountEdit"))->text(), digits);

        service->enqueue(QStringLiteral("/api/mvk/sendtoken"), R"({"status":"ok","tx_id":"ab12"})");
        UiTest::type(UiTest::find<QLineEdit>(send, QStringLiteral("addressEdit")), recipient);
        UiTest::press(UiTest::find<QPushButton>(send, QStringLiteral("sendButton")));
        UiTest::confirmSend(send);
        // Besides the gallery's and the view's fetches of the picture, in whatever order they came.
        const auto sent = [this] {
            for (const TestService::Request &request : service->requests()) {
                if (request.target == QStringLiteral("/api/mvk/sendtoken"))
                    return request.body;
            }
            return QByteArray();
        };
        QTRY_VERIFY(!sent().isEmpty());
        QVERIFY(sent().contains("&amount_or_id=" + digits.toUtf8() + ".000000&"));
    }

    void sendButtonOpensTheNftOnTheViewsOwnStack()
    {
        View view({nft(17, 1)});
        UiTest::press(view.fixture.widget<QPushButton>("sendButton"));

        auto *send = UiTest::currentPage<ShowSendToken>(view.stack());
        QVERIFY(send);
        QCOMPARE(send->parentWidget(), view.stack());
        QVERIFY(view.stack()->widget(0)->isHidden());
        QCOMPARE(UiTest::find<QLabel>(send, QStringLiteral("labelSum"))->text(), QStringLiteral("NFT ID:"));
        auto *amount = UiTest::find<QLineEdit>(send, QStringLiteral("amountEdit"));
        QVERIFY(amount->isReadOnly());
        QCOMPARE(amount->text(), QStringLiteral("17"));

        // The id is its own balance, so the send goes out, from the wallet, for this collection.
        service->enqueue(QStringLiteral("/api/mvk/sendtoken"), R"({"status":"ok","tx_id":"ab12"})");
        UiTest::type(UiTest::find<QLineEdit>(send, QStringLiteral("addressEdit")), recipient);
        UiTest::press(UiTest::find<QPushButton>(send, QStringLiteral("sendButton")));
        UiTest::confirmSend(send);
        QTRY_COMPARE(service->requests().size(), 1);
        QCOMPARE(service->requests().at(0).body,
                 QStringLiteral("contract=%1&from_address=%2&to_address=%3&amount_or_id=17.000000&priv_key=%4")
                     .arg(collection, walletAddress, recipient, walletKey)
                     .toUtf8());

        // Closing the result closes the send page, and the view is back.
        auto *stackOfSend = UiTest::find<QStackedWidget>(send, QStringLiteral("stackedWidget"));
        QTRY_VERIFY(UiTest::currentPage<Message>(stackOfSend));
        QPointer<ShowSendToken> sendAlive(send);
        UiTest::close(UiTest::currentPage<Message>(stackOfSend));
        QTRY_VERIFY(!sendAlive);
        QCOMPARE(view.stack()->count(), 1);
        QVERIFY(view.stack()->widget(0)->isVisible());
        QVERIFY(view.page());
    }

    void cancellingTheSendShowsTheViewAgain()
    {
        service->enqueue(gatewayPath(contentId(4)), TestService::Reply::data(png(300, 200), "image/png"));
        View view({nft(17, 1, uriWith(contentId(4)))});
        QTRY_VERIFY(!view.picture()->pixmap().isNull());
        UiTest::press(view.fixture.widget<QPushButton>("sendButton"));
        auto *send = UiTest::currentPage<ShowSendToken>(view.stack());
        QVERIFY(send);
        UiTest::press(UiTest::find<QPushButton>(send, QStringLiteral("cancelButton")));
        QTRY_COMPARE(view.stack()->count(), 1);
        QVERIFY(view.stack()->widget(0)->isVisible());
        QCOMPARE(view.picture()->pixmap().size(), QSize(480, 480));
    }

    void aClickOpensTheViewOnTheGallerysOwnStack()
    {
        for (int i = 0; i < 2; ++i)
            service->setDefault(gatewayPath(contentId(i)), TestService::Reply::data(png(300, 200), "image/png"));
        Gallery gallery({nft(21, 1, uriWith(contentId(0))), nft(22, 2, uriWith(contentId(1)))});
        gallery.page()->resize(436, 561);
        QTRY_COMPARE(gallery.pictureCount(), 2);
        service->clearRequests();

        QTest::mouseClick(gallery.picture(1), Qt::LeftButton);
        auto *view = UiTest::currentPage<NftShowForm>(gallery.stack());
        QVERIFY(view);
        QCOMPARE(view->parentWidget(), gallery.stack());
        QVERIFY(gallery.stack()->widget(0)->isHidden());
        QCOMPARE(UiTest::find<QLabel>(view, QStringLiteral("idLabel"))->text(), QStringLiteral("ABC ID: 22"));
        // The view fetches the picture again and squares it to what it shows whole: here less than
        // its width, the view being only a little higher than wide.
        auto *picture = UiTest::find<QLabel>(view, QStringLiteral("labelNft"));
        QTRY_VERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->pixmap().height(), picture->pixmap().width());
        QVERIFY(picture->pixmap().width() < view->width());
        QTRY_VERIFY(picture->geometry().bottom()
                    < UiTest::find<QPushButton>(view, QStringLiteral("sendButton"))->geometry().top());
        QCOMPARE(service->requests().size(), 1);
        QCOMPARE(service->requests().at(0).target, gatewayPath(contentId(1)));

        QPointer<NftShowForm> viewAlive(view);
        UiTest::press(UiTest::find<QPushButton>(view, QStringLiteral("pushButton")));
        QTRY_VERIFY(!viewAlive);
        QCOMPARE(gallery.stack()->count(), 1);
        QVERIFY(gallery.stack()->widget(0)->isVisible());
        QCOMPARE(gallery.pictureCount(), 2);
        QCOMPARE(gallery.picture(0)->pixmap().size(), QSize(150, 150));

        // A right click is not a click.
        QTest::mouseClick(gallery.picture(0), Qt::RightButton);
        QCOMPARE(gallery.stack()->count(), 1);
    }

    void theGatewayIsAskedForThePictureAlone()
    {
        const QString id = QStringLiteral("QmYwAPJzv5CZsnA625s3Xf2nemtYgPpHdWEz79ojWnPbdG");
        service->setDefault(gatewayPath(id), TestService::Reply::data(png(64, 64), "image/png"));
        Gallery gallery({nft(3, 1, uriWith(id))});
        QTRY_VERIFY(gallery.picture(0));
        View view({nft(3, 1, uriWith(id))});
        QTRY_VERIFY(!view.picture()->pixmap().isNull());

        const QList<TestService::Request> sent = service->requests();
        QCOMPARE(sent.size(), 2);
        for (const TestService::Request &request : sent) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.target, QStringLiteral("/ipfs/QmYwAPJzv5CZsnA625s3Xf2nemtYgPpHdWEz79ojWnPbdG"));
            QVERIFY(request.header("X-API-Token").isEmpty());
            QVERIFY(request.header("Content-Type").isEmpty());
            QVERIFY(request.body.isEmpty());
        }
    }

    void aPageClosedWithPicturesOnTheWayHearsNothing()
    {
        TestService::Reply soon = TestService::Reply::data(png(300, 200), "image/png");
        soon.delayMs = 50;
        TestService::Reply later = soon;
        later.delayMs = 400;
        service->setDefault(gatewayPath(contentId(0)), soon);
        service->enqueue(gatewayPath(contentId(1)), later);

        auto gallery = std::make_unique<Gallery>(QList<NftRecord>{nft(1, 1, uriWith(contentId(0)))});
        auto view = std::make_unique<View>(QList<NftRecord>{nft(1, 1, uriWith(contentId(0)))});
        QTRY_COMPARE(service->requests().size(), 2);
        UiTest::press(gallery->fixture.widget<QPushButton>("pushButton"));
        UiTest::press(view->fixture.widget<QPushButton>("pushButton"));
        QTRY_VERIFY(!gallery->page() && !view->page());
        // And one that goes while its picture is still being decoded.
        auto decoding = std::make_unique<Gallery>(QList<NftRecord>{nft(1, 1)});
        NftTestAccess::pictureArrived(*decoding->page(), 0, png(4000, 4000));
        decoding.reset();

        // Their replies and decodings end while this one waits; under the sanitizers a handler
        // that ran on a page that is gone would be reported.
        View control({nft(2, 2, uriWith(contentId(1)))});
        QTRY_VERIFY(!control.picture()->pixmap().isNull());
    }
};

MORVEK_TEST_MAIN(NftTest)
#include "tst_nft.moc"
