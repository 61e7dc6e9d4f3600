#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/amountmask.h"
#include "app/elidedlabel.h"
#include "app/elidedtooltip.h"
#include "app/historyfilter.h"
#include "app/historymodel.h"
#include "app/refresh.h"
#include "app/transaction.h"

#include "service/displayformat.h"
#include "service/snapshotreading.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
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
    view->reset();
    // The filter goes on showing its choice over the new rows; the view has it from the first
    // history on, and keeps it and its selection model from then on.
    historyFilter->setSourceModel(model.get());
    if (view->model() != historyFilter)
        view->setModel(historyFilter);
    keepDatesWhole();
    const std::unique_ptr<HistoryModel> replaced = std::exchange(historyModel, std::move(model));
    showWhetherNothingMatches();
    return replaced ? replaced->takeRows() : QList<HistoryRow>();
}

void MainWindow::showAccount()
{
    if (account.isKnown()) {
        const AccountSnapshot &snapshot = account.snapshot();
        // Written from the digits the service sent, with the coin's eight decimals.
        balanceFigure = withDecimals(snapshot.coinBalanceText, 8);
        showDollarValue();
    }
    showAmounts();
    ElidedLabel::setText(ui->tokensLablel, account.isKnown()
                                               ? tr("%n токен(ов)", nullptr, int(account.tokens().size()))
                                               : unknownFigure());
    // A dash says nothing to a screen reader: the button says in words what it does not know yet.
    ui->tokensLablel->setAccessibleName(account.isKnown() ? QString() : tr("Токены: ещё не известно"));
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
    openTransaction(historyRow(hashes.first()), false);
}

void MainWindow::openTransaction(const HistoryRow &row, bool toNote)
{
    auto *transactionPage = new Transaction(this);
    noteNotKept = false;
    transactionPage->setTxDate(row.dateText);
    transactionPage->setTxHash(row.hash);
    transactionPage->setTxAmount(row.amount);
    Transaction::NoteKeeper keep;
    if (notes.canKeep()) {
        // The page may outlive the window's members as the window is torn down: then it keeps nothing.
        keep = [this, held = QPointer<TransferNotes>(&notes), txHash = row.hash, unit = row.unit](
                   const QString &note) {
            if (!held)
                return false;
            const bool kept = held->setNote(txHash, unit, note);
            noteNotKept = !kept;
            return kept;
        };
    }
    transactionPage->setNote(notes.note(row.hash, row.unit), std::move(keep));
    pages.push(transactionPage, this, &MainWindow::closeTxShowSlot);
    if (toNote)
        transactionPage->focusNote();
}

void MainWindow::closeTxShowSlot()
{
    // The page said it while it was open; what it could not keep as it went is said here.
    if (std::exchange(noteNotKept, false))
        pages.showMessage(Transaction::noteNotKeptText());
}

QString MainWindow::unknownFigure()
{
    return QStringLiteral("—");
}

void MainWindow::showAmounts()
{
    // Before the first account nothing is known, which is not a zero, and there is nothing to hide.
    ElidedLabel::setText(ui->balanceLabel, account.isKnown()
                                               ? AmountMask::shown(balanceFigure) + QStringLiteral(" MVK")
                                               : unknownFigure());
    ElidedLabel::setText(ui->dollarsLable, account.isKnown() && !dollarFigure.isEmpty()
                                               ? DisplayFormat::dollarText(AmountMask::shown(dollarFigure))
                                               : unknownFigure());
    // The cells ask the mask as they are drawn and read; the views have to be told to ask again.
    if (historyModel && historyModel->rowCount() > 0)
        emit historyModel->dataChanged(historyModel->index(0, HistoryAmountColumn),
                                       historyModel->index(historyModel->rowCount() - 1, HistoryAmountColumn));
}
