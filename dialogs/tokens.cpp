#include "dialogs/tokens.h"
#include "ui_tokens.h"

#include "app/amountmask.h"
#include "app/keyboardnavigation.h"
#include "app/elidedtooltip.h"

#include "dialogs/shownftform.h"
#include "dialogs/showtokenform.h"
#include "service/account.h"
#include "service/snapshotreading.h"
#include "service/walletrules.h"

#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QStandardItem>
#include <QStandardItemModel>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The model holds what the view shows and nothing more: the record of a row is tokenList's, so no
// hidden column offers a screen reader what the user cannot see.
enum Column {
    SymbolColumn,
    BalanceColumn,
};

// Takes a QVariant so that a number stays a number in the model. The item has no owner until
// setItem hands it to the model.
QStandardItem *cell(const QVariant &value)
{
    auto *item = new QStandardItem;
    item->setData(value, Qt::DisplayRole);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

Tokens::Tokens(QWidget *parent, const Account *account)
    : QDialog(parent)
    , account(account)
    , tokenList(account->tokens())
    , ui(new Ui::Tokens)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);
    model = new QStandardItemModel(this);

    QTableView *view = ui->tokenView;
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A symbol may be wider than its column; the whole text shows on hover.
    view->setItemDelegate(new ElidedTextToolTipDelegate(view));

    fillModel();
    connect(account, &Account::accepted, this, &Tokens::followAccount);

    connect(AmountMask::instance(), &AmountMask::changed, this, &Tokens::showAmounts);
    connect(view, &QAbstractItemView::doubleClicked, this, &Tokens::tokenRecordClickSlot);
    KeyboardNavigation::openRowsWithKeys(view, [this] { tokenRecordClickSlot(); });
}

Tokens::~Tokens()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with its
    // base class, after pages.
    delete ui;
}

void Tokens::setPrivateKeySource(PrivateKeySource source)
{
    privateKeySource = std::move(source);
}

void Tokens::followAccount()
{
    // The row the user chose stays chosen while the snapshot changes around it.
    std::optional<TokenRecord> selected;
    if (QItemSelectionModel *selection = ui->tokenView->selectionModel()) {
        const QModelIndexList rows = selection->selectedRows();
        if (!rows.isEmpty() && rows.first().row() < tokenList.size())
            selected = tokenList.at(rows.first().row());
    }

    tokenList = account->tokens();
    fillModel();
    if (selected) {
        for (int row = 0; row < tokenList.size(); ++row) {
            const TokenRecord &token = tokenList.at(row);
            if (token.contract == selected->contract && token.type == selected->type) {
                ui->tokenView->selectRow(row);
                break;
            }
        }
    }
}

void Tokens::showAmounts()
{
    for (int row = 0; row < tokenList.size() && row < model->rowCount(); ++row) {
        model->item(row, BalanceColumn)->setData(AmountMask::shown(shownBalance(tokenList.at(row))), Qt::DisplayRole);
    }
}

void Tokens::fillModel()
{
    std::sort(tokenList.begin(), tokenList.end(), [](const TokenRecord &a, const TokenRecord &b) {
        return QString::compare(a.symbol, b.symbol, Qt::CaseSensitive) < 0;
    });

    model->setRowCount(0);
    const QIcon nftIcon(QStringLiteral(":/resources/images/nft.png"));
    for (int row = 0; row < tokenList.size(); ++row) {
        const TokenRecord &token = tokenList.at(row);
        // A token named like the coin is shown with its contract, never as the coin.
        const QString unit = unitText(token);
        QStandardItem *symbol = cell(unit);
        if (WalletRules::tokenKind(token.type) == WalletRules::TokenKind::Yrc721) {
            symbol->setData(nftIcon, Qt::DecorationRole);
            // The icon says what the row is; a screen reader says it in words.
            symbol->setData(tr("%1, коллекция NFT").arg(unit), Qt::AccessibleTextRole);
        }
        model->setItem(row, SymbolColumn, symbol);
        // The digits the service sent: through a double, 101234669.1 would read 101234669.09999999;
        // «•••» instead while the figures are hidden.
        model->setItem(row, BalanceColumn, cell(AmountMask::shown(shownBalance(token))));
    }

    if (ui->tokenView->model() != model) {
        ui->tokenView->setModel(model);
        model->setHorizontalHeaderItem(SymbolColumn, new QStandardItem(tr("Имя токена")));
        model->setHorizontalHeaderItem(BalanceColumn, new QStandardItem(tr("Сумма")));
    }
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
    const QModelIndexList rows = selection->selectedRows();
    // A double-click selects its row first; without one there is no record to open.
    if (rows.isEmpty() || rows.first().row() >= tokenList.size())
        return;
    const TokenRecord token = tokenList.at(rows.first().row());

    if (WalletRules::tokenKind(token.type) == WalletRules::TokenKind::Yrc721) {
        auto *page = new ShowNftForm(nullptr, account, token.contract, token.ownerAddress);
        page->setPrivateKeySource(privateKeySource);
        pages.push(page);
        return;
    }

    if (WalletRules::tokenKind(token.type) == WalletRules::TokenKind::Yrc20) {
        auto *page = new ShowTokenForm(nullptr);
        page->setBalance(token.balance);
        page->setBalanceText(shownBalance(token));
        page->setDescription(token.description);
        page->setSymbol(unitText(token));
        page->setContract(token.contract);
        page->setPrivateKeySource(privateKeySource);
        page->setOwnerAddress(token.ownerAddress);
        page->followAccount(account);
        page->showDetails();
        pages.push(page);
    }
}
