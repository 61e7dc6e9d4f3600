// How long a gallery of 100 held NFTs takes to show all its pictures, and how long the event loop
// goes without running meanwhile. Run it from a Release build; see the Gallery benchmark section
// of docs/benchmarks.md.

#include "dialogs/shownftform.h"
#include "service/request.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int nftCount = 100;
constexpr int pictureSide = 1024;
constexpr int variants = 8;   // distinct pictures; each NFT is still fetched and decoded on its own
constexpr int rounds = 6;   // the first gallery of a process is reported apart

const QString contract = QStringLiteral("ZcollectionBench000000000000000000");
const QString address = QStringLiteral("ZBenchAddress000000000000000000000");
const QString privateKey = QStringLiteral("KbenchPrivateKey00000000000000000000000000000000000");

QString contentId(int n)
{
    return QStringLiteral("Qm%1").arg(n, 44, 10, QLatin1Char('b'));
}

// Artwork of the kind collections carry: gradients and shapes with some grain, which keeps the PNG
// from compressing to nothing.
QByteArray picture(int variant)
{
    QImage image(pictureSide, pictureSide, QImage::Format_ARGB32);
    QPainter painter(&image);
    QRadialGradient gradient(pictureSide * 0.4, pictureSide * 0.4, pictureSide * 0.8);
    gradient.setColorAt(0, QColor::fromHsv((variant * 45) % 360, 200, 255));
    gradient.setColorAt(1, QColor::fromHsv((variant * 45 + 120) % 360, 255, 90));
    painter.fillRect(image.rect(), gradient);
    std::mt19937 random(variant);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor::fromHsv(int(random() % 360), 180, 230, 160));
        painter.setPen(Qt::NoPen);
        const int r = 20 + int(random() % 160);
        painter.drawEllipse(QPoint(int(random() % pictureSide), int(random() % pictureSide)), r, r);
    }
    painter.end();
    for (int y = 0; y < pictureSide; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < pictureSide; ++x) {
            const int grain = int(random() % 9) - 4;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnvironment environment;   // a temporary home for the settings file
    QApplication application(argc, argv);

    std::vector<QByteArray> pictures;
    qint64 pictureBytes = 0;
    for (int v = 0; v < variants; ++v) {
        pictures.push_back(picture(v));
        pictureBytes += pictures.back().size();
    }

    // The service gets a thread of its own: what its TLS and sockets cost is not the wallet's, and
    // would otherwise count as the wallet's stalls.
    QThread serverThread;
    serverThread.start();
    QObject anchor;
    anchor.moveToThread(&serverThread);
    TestService *service = nullptr;
    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            service = new TestService;
            for (int i = 0; i < nftCount; ++i)
                service->setDefault(QStringLiteral("/ipfs/") + contentId(i),
                                    TestService::Reply::data(pictures[i % variants], "image/png"));
        },
        Qt::BlockingQueuedConnection);
    service->writeSettings();

    QList<NftRecord> snapshotList;
    for (int i = 0; i < nftCount; ++i) {
        NftRecord r;
        r.symbol = QStringLiteral("BNCH");
        r.contract = contract;
        r.tokenId = QString::number(i + 1);
        r.uri = QStringLiteral("{'ipfs_url': '%1'}").arg(contentId(i));
        r.name = QStringLiteral("Bench collection");
        r.timestamp = 1700000000 + i;
        snapshotList.append(r);
    }

    std::printf("%d NFTs, pictures %dx%d PNG, %.1f KB on average\n", nftCount, pictureSide,
                pictureSide, pictureBytes / 1024.0 / variants);

    // A wallet has talked to the network before it opens a gallery; the first TLS use of a process
    // loads the system's certificates, which is no cost of the gallery's.
    {
        QEventLoop warm;
        QObject issuer;
        Request::send(Request::GatewayGet, contentId(0), {}, &issuer, nullptr,
                      [&warm](const Request::Reply &) { warm.quit(); });
        warm.exec();
    }
    std::vector<double> allPlaced, longestStall;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        qint64 placedAt = -1;
        ShowNftForm *gallery = nullptr;
        QGridLayout *grid = nullptr;
        QEventLoop loop;

        // Runs whenever the event loop gets round to it: the gap between two runs is a stall.
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            // Every waiting cell covered: 100 waiting cells and 100 picture cells.
            if (grid && placedAt < 0 && grid->count() == 2 * nftCount) {
                placedAt = now;
                loop.quit();
            }
        });

        QTimer::singleShot(0, [&] {
            clock.start();
            lastTick = 0;
            // Opened as the token list opens it, and shown, so the pictures are really painted.
            gallery = new ShowNftForm(nullptr, UiTest::heldAccount({}, snapshotList), contract, address);
            gallery->setPrivateKeySource([] { return privateKey; });
            gallery->setAttribute(Qt::WA_DeleteOnClose);
            gallery->resize(436, 561);
            gallery->show();
            grid = UiTest::find<QGridLayout>(gallery, QStringLiteral("nftGridLayout"));
            ticker.start();
        });
        QTimer::singleShot(60 * 1000, &loop, [&] { loop.quit(); });
        loop.exec();
        ticker.stop();
        if (placedAt < 0)
            qFatal("not every picture arrived within a minute");

        allPlaced.push_back(placedAt / 1e6);
        longestStall.push_back(longestGap / 1e6);
        std::printf("round %d%s: all placed after %7.1f ms, longest stall %6.1f ms\n", round + 1,
                    round == 0 ? " (first)" : "        ", placedAt / 1e6, longestGap / 1e6);
        gallery->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The first gallery of a process starts threads and fills caches that later ones find ready.
    const std::vector<double> warmPlaced(allPlaced.begin() + 1, allPlaced.end());
    const std::vector<double> warmStall(longestStall.begin() + 1, longestStall.end());
    std::printf("rounds 2 to %d: median all placed after %7.1f ms, longest stall %6.1f ms (worst %.1f ms)\n",
                rounds, median(warmPlaced), median(warmStall),
                *std::max_element(warmStall.begin(), warmStall.end()));

    QMetaObject::invokeMethod(&anchor, [&] { delete service; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
