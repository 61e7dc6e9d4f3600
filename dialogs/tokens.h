#pragma once

#include "app/pagestack.h"
#include "service/accountsnapshot.h"

#include <QDialog>
#include <QList>

class QStandardItemModel;

namespace Ui {
class Tokens;
}

// Every yrc20 token and yrc721 collection the wallet holds, by symbol and amount, as the snapshot
// had them when the page opened. A double-click opens a row on the page's own stack.
class Tokens : public QDialog
{
    Q_OBJECT

public:
    // `tokenList` is the snapshot's own list, not a copy; the page sorts it in place.
    Tokens(QWidget *parent, QList<TokenRecord> *tokenList);
    ~Tokens() override;

    void setNftList(QList<NftRecord> *nftList);

private slots:
    void on_pushButton_pressed();
    void tokenRecordClickSlot();
    void closeNftFormSlot();
    void closeTokenFormSlot();

private:
    void fillModel();

    QList<TokenRecord> *tokenList = nullptr;
    // Not read here: the collection gallery that a yrc721 row opens takes it.
    QList<NftRecord> *nftList = nullptr;
    Ui::Tokens *ui = nullptr;
    // A child of the page: built once, it lives as long as the rows it shows.
    QStandardItemModel *model = nullptr;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
