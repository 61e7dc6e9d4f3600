#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/elidedlabel.h"
#include "app/snapshotpreparer.h"
#include "service/servicesettings.h"
#include "service/snapshotreading.h"

#include <QMovie>

#include <tuple>
#include <utility>

void MainWindow::requestSnapshot(const QString &address)
{
    if (snapshotRequestPending) {
        offlineMark.snapshotOverdue();
        return;
    }
    snapshotRequestPending = true;
    offlineMark.snapshotSent();
    // The body only: the handler parses it, when at all, on the worker.
    snapshotManager = Request::send(
        Request::ServicePost, QStringLiteral("getaddressformobile"),
        {{QStringLiteral("address"), address}}, this, this,
        [this, address, asked = ServiceSettings::load().walletApiBaseUrl](const Request::Reply &reply) {
            // Asked of a service the user has since replaced: its answer is neither the account
            // nor a word about the new service.
            if (asked != ServiceSettings::load().walletApiBaseUrl) {
                snapshotRequestPending = false;
                return;
            }
            handleSnapshotReply(reply, address);
        },
        Request::BodyOnly);
}

// The reply stays pending until what it brings is installed, so no tick sends another meanwhile.
void MainWindow::handleSnapshotReply(const Request::Reply &reply, const QString &address)
{
    // A proxy's or a server's own error page may well be JSON, "status" and all: only a whole answer
    // of the success range can be the account.
    if (!reply.successStatus()) {
        refuseSnapshot(false, reply.atProxy);
        return;
    }
    // An unchanged account costs this one comparison: the same bytes are the same document, and
    // nothing is parsed for them. (A failed transfer has no status, so it went above.)
    if (!reply.body.isEmpty() && reply.body == lastReplyBody) {
        offlineMark.snapshotReplied(true);
        snapshotRequestPending = false;
        return;
    }
    if (!snapshotPreparer) {
        snapshotPreparer = std::make_unique<SnapshotPreparer>(
            [this](PreparedSnapshot &prepared) { installSnapshot(prepared); });
    }
    snapshotPreparer->prepare(reply.body,
                              account.isKnown() ? std::optional(account.snapshot()) : std::nullopt, address);
}

void MainWindow::refuseSnapshot(bool historyTooLong, bool atProxy)
{
    offlineMark.snapshotReplied(false, atProxy);
    if (historyTooLong)
        ElidedLabel::setNote(ui->balanceLabel, QStringLiteral("history"),
                             tr("История операций слишком длинная, чтобы её показать: "
                                "баланс и история — из последнего принятого ответа."));
    snapshotRequestPending = false;
}

// Runs to the end without yielding to the event loop, so no other handler sees the account half
// installed. Everything it takes was made on the worker; everything it replaces goes back there to
// be freed, since for a long history freeing costs about as much as building.
void MainWindow::installSnapshot(PreparedSnapshot &prepared)
{
    if (prepared.verdict == SnapshotReading::Failed) {
        refuseSnapshot(prepared.historyTooLong);
        return;
    }
    // Whether the service was reached at all, apart from whether the reply changes anything.
    offlineMark.snapshotReplied(true);
    ElidedLabel::setNote(ui->balanceLabel, QStringLiteral("history"), QString());
    if (prepared.verdict != SnapshotReading::Changed) {
        snapshotRequestPending = false;
        return;
    }
    QList<HistoryRow> replacedRows = installHistory(std::move(prepared.history));
    QByteArray replacedBody = std::exchange(lastReplyBody, std::move(prepared.body));
    // The window's labels, the open pages and the notifier follow from here.
    AccountSnapshot replaced = account.accept(std::move(prepared.snapshot));
    loadingMovie->stop();
    ui->loadingLabel->hide();
    snapshotRequestPending = false;

    snapshotPreparer->freeOnWorker(
        std::make_tuple(std::move(replaced), std::move(replacedRows), std::move(replacedBody)));
    // The first account may be what a waiting link waited for.
    mainPageShown();
}
