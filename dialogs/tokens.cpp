#include "dialogs/tokens.h"
#include "ui_tokens.h"

#include "dialogs/shownftform.h"
#include "dialogs/showtokenform.h"

#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QStandardItem>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// A row carries its whole record; only the first two columns are ever shown.
enum Column {
    SymbolColumn,
    BalanceColumn,
    ContractColumn,
    TypeColumn,
    OwnerColumn,
    PrivateKeyColumn,
    DescriptionColumn,
    ColumnCount,
};

QStandardItem *cell(const QVariant &value)
{
    auto *item = new QStandardItem;
    item->setData(value, Qt::DisplayRole);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

Tokens::Tokens(QWidget *parent, QList<TokenRecord> *tokenList)
    : QDialog(parent)
    , ui(new Ui::Tokens)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);

    this->tokenList = tokenList;

    QTableView *view = ui->tokenView;
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);

    fillModel();

    connect(view, &QAbstractItemView::doubleClicked, this, &Tokens::tokenRecordClickSlot);
}

Tokens::~Tokens()
{
    delete ui;
}

void Tokens::setNftList(QList<NftRecord> *nftList)
{
    this->nftList = nftList;
}

void Tokens::fillModel()
{
    model = new QStandardItemModel(this);

    // In place: the snapshot keeps this order until its next reply rebuilds the list.
    std::sort(tokenList->begin(), tokenList->end(), [](const TokenRecord &a, const TokenRecord &b) {
        return QString::compare(a.symbol, b.symbol, Qt::CaseSensitive) < 0;
    });

    const QIcon nftIcon(QStringLiteral(":/resources/images/nft.png"));
    for (int row = 0; row < tokenList->size(); ++row) {
        const TokenRecord &token = tokenList->at(row);
        QStandardItem *symbol = cell(token.symbol);
        if (token.type == QLatin1String("yrc721")) {
            symbol->setData(nftIcon, Qt::DecorationRole);
            // The icon says what the row is; a screen reader says it in words.
            symbol->setData(tr("%1, коллекция NFT").arg(token.symbol), Qt::AccessibleTextRole);
        }
        model->setItem(row, SymbolColumn, symbol);
        // A number, not a text: the view formats it.
        model->setItem(row, BalanceColumn, cell(token.balance));
        model->setItem(row, ContractColumn, cell(token.contract));
        model->setItem(row, TypeColumn, cell(token.type));
        model->setItem(row, OwnerColumn, cell(token.ownerAddress));
        model->setItem(row, PrivateKeyColumn, cell(token.privateKey));
        model->setItem(row, DescriptionColumn, cell(token.description));
    }

    ui->tokenView->setModel(model);
    model->setHorizontalHeaderItem(SymbolColumn, new QStandardItem(tr("Имя токена")));
    model->setHorizontalHeaderItem(BalanceColumn, new QStandardItem(tr("Сумма")));
    for (int column = ContractColumn; column < ColumnCount; ++column)
        ui->tokenView->hideColumn(column);
}

void Tokens::on_pushButton_pressed()
{
    close();
}

void Tokens::tokenRecordClickSlot()
{
    QItemSelectionModel *selection = ui->tokenView->selectionModel();
    if (!selection)
        return;
    QStringList values;
    for (int column = 0; column < ColumnCount; ++column) {
        const QModelIndexList rows = selection->selectedRows(column);
        // A double-click selects its row first; without one there is no record to open.
        if (rows.isEmpty())
            return;
        values << rows.first().data(Qt::DisplayRole).toString();
    }
    const QString &type = values.at(TypeColumn);

    if (type == QLatin1String("yrc721")) {
        auto *gallery = new ShowNftForm(nullptr, nftList, values.at(ContractColumn), values.at(OwnerColumn),
                                        values.at(PrivateKeyColumn));
        pages.push(gallery, this, &Tokens::closeNftFormSlot);
        return;
    }

    if (type == QLatin1String("yrc20")) {
        auto *details = new ShowTokenForm(nullptr);
        details->setBalance(values.at(BalanceColumn).toDouble());
        details->setDescription(values.at(DescriptionColumn));
        details->setSymbol(values.at(SymbolColumn));
        details->setContract(values.at(ContractColumn));
        details->setPrivateKey(values.at(PrivateKeyColumn));
        details->setOwnerAddress(values.at(OwnerColumn));
        details->showDetails();
        pages.push(details, this, &Tokens::closeTokenFormSlot);
    }
}

void Tokens::closeNftFormSlot()
{
    // The gallery leaves the stack by itself as its destruction completes.
    pages.showMainPage();
}

void Tokens::closeTokenFormSlot()
{
    // The details leave the stack by themselves as their destruction completes.
    pages.showMainPage();
}
