#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/elidedlabel.h"
#include "app/elidedtooltip.h"
#include "app/historymodel.h"
#include "app/refresh.h"
#include "app/transaction.h"

#include "service/snapshotreading.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTimer>

#include <utility>

void MainWindow::startRefreshTimers()
{
    if (std::exchange(refreshTimersStarted, true))
        return;
    auto *snapshotTimer = new QTimer(this);
    auto *rateTimer = new QTimer(this);
    snapshotTimer->start(Refresh::intervalMs());
    rateTimer->start(Refresh::intervalMs());
    connect(snapshotTimer, &QTimer::timeout, this, &MainWindow::clockTimerTickSlot);
    connect(rateTimer, &QTimer::timeout, this, &MainWindow::clockTimerRangeTickSlot);
}

// While a new wallet's address is still being asked for there is no account: a snapshot of ""
// would be somebody else's, or nobody's. The timers run on; their ticks send nothing until then.
void MainWindow::clockTimerTickSlot()
{
    if (walletAddress.isEmpty())
        return;
    requestSnapshot(QString(walletAddress));
}

void MainWindow::clockTimerRangeTickSlot()
{
    if (walletAddress.isEmpty())
        return;
    requestRate();
}

void MainWindow::prepareHistoryTable()
{
    QTableView *view = ui->txTableView;
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->resizeRowsToContents();
    view->resizeColumnsToContents();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A hash is wider than its column in a window of the usual size; the whole text shows on hover.
    view->setItemDelegate(new ElidedTextToolTipDelegate(view));
}

void MainWindow::keepDatesWhole()
{
    // Every date is written in the same digits, so the widest takes the measure of them all without
    // a look at the rows; the hash and the amount share what is left.
    QHeaderView *header = ui->txTableView->horizontalHeader();
    const QString widest = QStringLiteral("00-00-0000 00:00:00");
    const int margins = 2 * (ui->txTableView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const int width = qMax(ui->txTableView->fontMetrics().horizontalAdvance(widest),
                           header->fontMetrics().horizontalAdvance(HistoryModel::tr("Дата")))
                      + 2 * margins;
    header->setSectionResizeMode(HistoryModel::DateColumn, QHeaderView::Fixed);
    header->resizeSection(HistoryModel::DateColumn, width);
}

QList<HistoryRow> MainWindow::installHistory(QList<HistoryRow> rows)
{
    auto model = std::make_unique<HistoryModel>(std::move(rows));
    QTableView *view = ui->txTableView;
    // Taken before setModel, which makes a new selection model and forgets this one.
    QItemSelectionModel *replacedSelection = view->selectionModel();
    view->setModel(model.get());
    delete replacedSelection;
    keepDatesWhole();
    const std::unique_ptr<HistoryModel> replaced = std::exchange(historyModel, std::move(model));
    return replaced ? replaced->takeRows() : QList<HistoryRow>();
}

void MainWindow::showAccount()
{
    if (!account.isKnown()) {
        const QString unknown = QStringLiteral("—");
        ElidedLabel::setText(ui->balanceLabel, unknown);
        ElidedLabel::setText(ui->dollarsLable, unknown);
        ElidedLabel::setText(ui->tokensLablel, unknown);
        return;
    }
    const AccountSnapshot &snapshot = account.snapshot();
    // Written from the digits the service sent, with the coin's eight decimals.
    ElidedLabel::setText(ui->balanceLabel,
                         withDecimals(snapshot.coinBalanceText, 8) + QStringLiteral(" MVK"));
    showDollarValue();
    ElidedLabel::setText(ui->tokensLablel, tr("%n токен(ов)", nullptr, int(snapshot.tokenList.size())));
}

double MainWindow::decimalScale(int n)
{
    return ::decimalScale(n);
}

void MainWindow::txRecordClickSlot()
{
    QItemSelectionModel *selection = ui->txTableView->selectionModel();
    if (!selection)
        return;
    const QModelIndexList dates = selection->selectedRows(0);
    const QModelIndexList hashes = selection->selectedRows(1);
    const QModelIndexList amounts = selection->selectedRows(2);
    if (dates.isEmpty() || hashes.isEmpty() || amounts.isEmpty())
        return;

    transactionPage = new Transaction(this);
    transactionPage->setTxDate(dates.first().data().toString());
    transactionPage->setTxHash(hashes.first().data().toString());
    transactionPage->setTxAmount(amounts.first().data().toString());
    pages.push(transactionPage, this, &MainWindow::closeTxShowSlot);
}

void MainWindow::closeTxShowSlot()
{
    pages.pop(transactionPage);
}
