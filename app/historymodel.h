#pragma once

#include "service/snapshotreading.h"

#include <QAbstractTableModel>
#include <QList>

// The history as txTableView shows it: three centred columns under "Дата", "Транзакция" and "Сумма",
// one row per transfer, newest first. A view of the prepared rows: every cell's text is already made,
// so a paint costs a lookup and a model costs its rows, nothing per cell.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        DateColumn,
        HashColumn,
        AmountColumn,
        ColumnCount,
    };

    // What a row says beside its three texts, for a filter or a delegate to read from any column.
    enum Role {
        // The transaction id, as the service gave it.
        HashRole = Qt::UserRole + 1,
        // What was moved: "MVK", or the token's or collection's symbol.
        UnitRole,
        // The kind of transfer: "MVK", "yrc20", "yrc721", or whatever other type the service named.
        KindRole,
        // The signed amount in whole units as shown, without the unit ("+1.50000000", "-2"; an
        // NFT's id for a yrc721 transfer).
        AmountRole,
    };

    explicit HistoryModel(QList<HistoryRow> rows = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Gives up the rows, leaving the model empty, so that a caller may free them elsewhere.
    QList<HistoryRow> takeRows();

private:
    QList<HistoryRow> m_rows;
};
