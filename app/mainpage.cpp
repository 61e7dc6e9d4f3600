#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/elidedtooltip.h"
#include "app/refresh.h"
#include "app/transaction.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The value of a transfer when it is a plain whole number of at most 15 digits other than zero.
// Zero is left to the general way, which decides what "-0" shows.
bool exactWholeNumber(const QString &text, qint64 *number)
{
    const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digits = text.size() - first;
    if (digits < 1 || digits > 15)
        return false;
    qint64 magnitude = 0;
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
    }
    if (magnitude == 0)
        return false;
    *number = first ? -magnitude : magnitude;
    return true;
}

// The history shows amounts in whole units: the service sends them in the smallest one.
QString amountText(const TxRecord &tx)
{
    const bool nft = tx.type == QLatin1String("yrc721");
    // Token standards keep decimals in one byte; a reply claiming millions of them would otherwise
    // make a text that long, row after row, every five seconds.
    constexpr int mostDecimals = 255;
    const int precision = nft ? 0 : std::min(tx.decimals, mostDecimals);

    // For a whole number below 10^15 and at most 22 places (10^22 is the last power of ten a double
    // holds exactly), value / 10^places is within a fraction of a unit in the last place of the
    // exact quotient, so QString::number(..., 'f', places) prints exactly the value's digits with
    // the point put in. Writing them directly spares a text-to-number-to-text round trip per row,
    // which over a long history costs about as much as parsing the whole reply.
    qint64 whole = 0;
    if (precision >= 0 && precision <= 22 && exactWholeNumber(tx.value, &whole)) {
        QString digits = QString::number(whole < 0 ? -whole : whole);
        if (precision > 0) {
            if (digits.size() <= precision)
                digits.prepend(QString(precision + 1 - digits.size(), QLatin1Char('0')));
            digits.insert(digits.size() - precision, QLatin1Char('.'));
        }
        return (whole < 0 ? QLatin1Char('-') : QLatin1Char('+')) + digits + QLatin1Char(' ') + tx.symbol;
    }

    double amount = tx.value.toDouble();
    // QString::toDouble reads "nan" and "inf" as numbers; they are no more an amount than any
    // other text that is not one.
    if (!std::isfinite(amount))
        amount = 0;
    if (!nft)
        amount /= MainWindow::decimalScale(tx.decimals);

    QString text = QString::number(amount, 'f', precision) + QLatin1Char(' ') + tx.symbol;
    if (amount > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

// A history cell: its text, centred. It keeps the two roles in members instead of QStandardItem's
// list of role values, which costs several allocations a cell to build and as many to free; for a
// long history that is most of a rebuild. Other roles go to QStandardItem as usual.
class HistoryCell : public QStandardItem
{
public:
    explicit HistoryCell(const QString &text)
        : m_text(text)
    {
    }

    QVariant data(int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_text;
        case Qt::TextAlignmentRole:
            return m_alignment;
        default:
            return QStandardItem::data(role);
        }
    }

    void multiData(QModelRoleDataSpan roleDataSpan) const override
    {
        for (QModelRoleData &roleData : roleDataSpan)
            roleData.setData(data(roleData.role()));
    }

    void setData(const QVariant &value, int role) override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            m_text = value.toString();
            emitDataChanged();
            return;
        case Qt::TextAlignmentRole:
            m_alignment = value.toInt();
            emitDataChanged();
            return;
        default:
            QStandardItem::setData(value, role);
        }
    }

    QStandardItem *clone() const override { return new HistoryCell(*this); }

private:
    QString m_text;
    int m_alignment = Qt::AlignCenter;   // what QStandardItem::setTextAlignment would store
};

// QStandardItemModel::itemData reads an item's stored role list directly rather than through
// data(); this puts the two roles a HistoryCell keeps in members back into it.
class HistoryModel : public QStandardItemModel
{
public:
    HistoryModel(int rows, int columns)
        : QStandardItemModel(rows, columns)
    {
    }

    QMap<int, QVariant> itemData(const QModelIndex &index) const override
    {
        QMap<int, QVariant> roles = QStandardItemModel::itemData(index);
        if (dynamic_cast<const HistoryCell *>(itemFromIndex(index))) {
            roles.insert(Qt::DisplayRole, data(index, Qt::DisplayRole));
            roles.insert(Qt::TextAlignmentRole, data(index, Qt::TextAlignmentRole));
        }
        return roles;
    }
};

} // namespace

void MainWindow::startRefreshTimers()
{
    auto *snapshotTimer = new QTimer(this);
    auto *rateTimer = new QTimer(this);
    snapshotTimer->start(Refresh::intervalMs());
    rateTimer->start(Refresh::intervalMs());
    connect(snapshotTimer, &QTimer::timeout, this, &MainWindow::clockTimerTickSlot);
    connect(rateTimer, &QTimer::timeout, this, &MainWindow::clockTimerRangeTickSlot);
}

void MainWindow::clockTimerTickSlot()
{
    requestSnapshot(QString(walletAddress));
}

void MainWindow::clockTimerRangeTickSlot()
{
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

void MainWindow::rebuildHistory(QList<TxRecord> &list)
{
    auto *model = new HistoryModel(list.size(), 3);
    ui->txTableView->reset();

    std::sort(list.begin(), list.end(),
              [](const TxRecord &a, const TxRecord &b) { return a.timestamp > b.timestamp; });

    for (int row = 0; row < list.size(); ++row) {
        const TxRecord &tx = list.at(row);
        model->setItem(row, 0, new HistoryCell(tx.dateText));
        model->setItem(row, 1, new HistoryCell(tx.hash));
        model->setItem(row, 2, new HistoryCell(amountText(tx)));
    }

    // Taken before setModel, which makes a new selection model and forgets this one.
    QItemSelectionModel *replacedSelection = ui->txTableView->selectionModel();
    ui->txTableView->setModel(model);
    model->setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("Дата")));
    model->setHorizontalHeaderItem(1, new QStandardItem(QStringLiteral("Транзакция")));
    model->setHorizontalHeaderItem(2, new QStandardItem(QStringLiteral("Сумма")));

    delete replacedSelection;
    historyModel.reset(model);
}

double MainWindow::decimalScale(int n)
{
    // Past 308 zeros the text reads as infinity; saying so directly spares building a text of up to
    // two thousand million characters for a "decimals" that no real token has.
    if (n > std::numeric_limits<double>::max_exponent10)
        return std::numeric_limits<double>::infinity();
    return (QLatin1Char('1') + QString(qMax(n, 0), QLatin1Char('0'))).toDouble();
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
