#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/historyfilter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>

namespace {

// A search is bounded as a note is: whatever is pasted into it, a pass over the rows stays short.
constexpr int maxSearchLength = 200;

// Keeps a line across the top of the table's viewport, whatever its width.
class TopLine : public QObject
{
public:
    TopLine(QLabel *line, QWidget *viewport)
        : QObject(line)
        , m_line(line)
    {
        viewport->installEventFilter(this);
        place(viewport);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void place(const QWidget *viewport)
    {
        m_line->setGeometry(0, 0, viewport->width(), m_line->sizeHint().height());
    }

    QLabel *m_line;
};

} // namespace

void MainWindow::prepareHistorySearch()
{
    historyFilter = new HistoryFilter(&notes, this);
    historyFilter->setObjectName(QStringLiteral("historyFilter"));

    QLineEdit *search = ui->historySearchEdit;
    search->setMaxLength(maxSearchLength);
    connect(search, &QLineEdit::textChanged, historyFilter, &HistoryFilter::setSearch);
    auto *find = new QShortcut(QKeySequence::Find, ui->mainPage);
    find->setObjectName(QStringLiteral("findInHistoryShortcut"));
    connect(find, &QShortcut::activated, search, [search] {
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
    });
    // The field's alone: elsewhere Escape keeps closing the page on top.
    auto *clear = new QShortcut(QKeySequence(Qt::Key_Escape), search, nullptr, nullptr, Qt::WidgetShortcut);
    connect(clear, &QShortcut::activated, search, &QLineEdit::clear);

    QComboBox *kind = ui->historyKindCombo;
    kind->addItem(tr("Все"), HistoryFilter::AllKinds);
    kind->addItem(QStringLiteral("MVK"), HistoryFilter::Coin);
    kind->addItem(tr("Токены"), HistoryFilter::Tokens);
    kind->addItem(QStringLiteral("NFT"), HistoryFilter::Nfts);
    connect(kind, &QComboBox::currentIndexChanged, historyFilter, [this, kind](int index) {
        historyFilter->setKind(HistoryFilter::Kind(kind->itemData(index).toInt()));
    });

    QTableView *view = ui->txTableView;
    nothingFoundLabel = new QLabel(tr("Ничего не найдено"), view->viewport());
    nothingFoundLabel->setObjectName(QStringLiteral("nothingFoundLabel"));
    nothingFoundLabel->setAlignment(Qt::AlignCenter);
    nothingFoundLabel->setMargin(10);
    nothingFoundLabel->hide();
    new TopLine(nothingFoundLabel, view->viewport());

    // Over no rows at all a new choice changes no row, yet it may be one that finds nothing.
    connect(search, &QLineEdit::textChanged, this, &MainWindow::showWhetherNothingMatches);
    connect(kind, &QComboBox::currentIndexChanged, this, &MainWindow::showWhetherNothingMatches);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(historyFilter, signal, this, &MainWindow::showWhetherNothingMatches);
    connect(historyFilter, &QAbstractItemModel::modelReset, this, &MainWindow::showWhetherNothingMatches);
    connect(historyFilter, &QAbstractItemModel::layoutChanged, this, &MainWindow::showWhetherNothingMatches);
}

void MainWindow::showWhetherNothingMatches()
{
    const bool nothing = historyModel && historyFilter->isFiltering() && historyFilter->rowCount() == 0;
    nothingFoundLabel->setVisible(nothing);
    // What a screen reader says of the table as it is reached, where the eye sees the line.
    ui->txTableView->setAccessibleDescription(nothing ? nothingFoundLabel->text() : QString());
}

QList<TxRecord> MainWindow::shownTransfers() const
{
    // Unfiltered, the table shows the whole list: shared, not copied row by row, which for a long
    // history would stall the window before the export even starts.
    if (!historyFilter->isFiltering())
        return account.transfers();
    // The history model has a row for each transfer of the list, in its order.
    QList<TxRecord> shown;
    const int rows = historyFilter->rowCount();
    shown.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const int transfer = historyFilter->mapToSource(historyFilter->index(row, 0)).row();
        if (transfer >= 0 && transfer < account.transfers().size())
            shown.append(account.transfers().at(transfer));
    }
    return shown;
}
