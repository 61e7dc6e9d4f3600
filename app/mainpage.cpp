#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/elidedtooltip.h"
#include "app/refresh.h"
#include "app/transaction.h"

#include "service/snapshotreading.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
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

QStandardItemModel *MainWindow::installHistory(QStandardItemModel *model)
{
    QTableView *view = ui->txTableView;
    view->reset();
    // Taken before setModel, which makes a new selection model and forgets this one.
    QItemSelectionModel *replacedSelection = view->selectionModel();
    view->setModel(model);
    delete replacedSelection;
    QStandardItemModel *replaced = historyModel.release();
    historyModel.reset(model);
    return replaced;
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

    auto *transactionPage = new Transaction(this);
    transactionPage->setTxDate(dates.first().data().toString());
    transactionPage->setTxHash(hashes.first().data().toString());
    transactionPage->setTxAmount(amounts.first().data().toString());
    pages.push(transactionPage);
}
