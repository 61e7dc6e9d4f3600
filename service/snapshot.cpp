#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/snapshotpreparer.h"
#include "service/snapshotreading.h"

#include <QMovie>

#include <utility>

void MainWindow::requestSnapshot(const QString &address)
{
    if (snapshot.snapshotRequestPending) {
        offlineMark.snapshotOverdue();
        return;
    }
    snapshot.snapshotRequestPending = true;
    // The body only: the handler parses it, when at all, on the worker.
    snapshotManager = Request::send(
        Request::ServicePost, QStringLiteral("getaddressformobile"),
        {{QStringLiteral("address"), address}}, this, this,
        [this, address](const Request::Reply &reply) { handleSnapshotReply(reply, address); },
        Request::BodyOnly);
}

// The reply stays pending until what it brings is installed, so no tick sends another meanwhile.
void MainWindow::handleSnapshotReply(const Request::Reply &reply, const QString &address)
{
    // An unchanged account costs this one comparison: the same bytes are the same document, and
    // nothing is parsed for them. An empty body is a failed transfer, which the worker judges.
    if (!reply.body.isEmpty() && reply.body == lastReplyBody) {
        offlineMark.snapshotReplied(true);
        snapshot.snapshotRequestPending = false;
        return;
    }
    if (!snapshotPreparer) {
        snapshotPreparer = std::make_unique<SnapshotPreparer>(
            [this](PreparedSnapshot &prepared) { installSnapshot(prepared); });
    }
    snapshotPreparer->prepare(reply.body, snapshot.lastReply, address);
}

// Runs to the end without yielding to the event loop, so no other handler sees the lists half
// installed. Everything it takes was made on the worker; everything it replaces goes back there to
// be freed, since for a long history freeing costs about as much as building.
void MainWindow::installSnapshot(PreparedSnapshot &prepared)
{
    // Whether the service was reached at all, apart from whether the reply changes anything.
    offlineMark.snapshotReplied(prepared.verdict != SnapshotReading::Failed);
    if (prepared.verdict != SnapshotReading::Changed) {
        snapshot.snapshotRequestPending = false;
        return;
    }
    AccountSnapshot &next = prepared.snapshot;
    ReplacedSnapshot replaced;

    replaced.snapshot.txList = std::exchange(snapshot.txList, std::move(next.txList));
    replaced.snapshot.tokenList = std::exchange(snapshot.tokenList, std::move(next.tokenList));
    replaced.snapshot.nftList = std::exchange(snapshot.nftList, std::move(next.nftList));

    snapshot.coinBalance = next.coinBalance;
    ui->balanceLabel->setText(QString::number(snapshot.coinBalance, 'f', 8) + QStringLiteral(" MVK"));

    // Once per reply, and only for one that has tokens: every record carries the same key.
    if (!snapshot.tokenList.isEmpty()) {
        const QString privateKey = storedPrivateKey();
        for (TokenRecord &token : snapshot.tokenList)
            token.privateKey = privateKey;
    }
    ui->tokensLablel->setText(tr("%n токен(ов)", nullptr, int(snapshot.tokenList.size())));

    replaced.history.reset(installHistory(prepared.history.release()));

    replaced.snapshot.lastReply = std::exchange(snapshot.lastReply, std::move(next.lastReply));
    replaced.body = std::exchange(lastReplyBody, std::move(prepared.body));
    loadingMovie->stop();
    ui->loadingLabel->hide();
    snapshot.snapshotRequestPending = false;

    snapshotPreparer->release(std::move(replaced));
}
