#pragma once

#include "service/snapshotreading.h"

#include <QList>

class QStandardItemModel;

// The model txTableView shows for these rows: three centred columns under "Дата", "Транзакция" and
// "Сумма". It has no parent and belongs to the calling thread, so a worker may build it and move it
// to the GUI thread.
QStandardItemModel *newHistoryModel(const QList<HistoryRow> &rows);
