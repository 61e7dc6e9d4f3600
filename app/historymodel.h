#pragma once

#include "service/snapshotreading.h"

#include <QList>

#include <Qt>

class QStandardItemModel;

// The column of the amounts, which show «•••» while the amount mask hides them; the role that gives
// the amount itself, for what the user does with a row (its details, a copy).
constexpr int HistoryAmountColumn = 2;
constexpr int HistoryAmountRole = Qt::UserRole + 1;

// The model txTableView shows for these rows: three centred columns under "Дата", "Транзакция" and
// "Сумма". It has no parent and belongs to the calling thread, so a worker may build it and move it
// to the GUI thread.
QStandardItemModel *newHistoryModel(const QList<HistoryRow> &rows);
