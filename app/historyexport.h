#pragma once

#include "service/accountsnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class QFileDialog;
class QWidget;

// The history as a spreadsheet file: one line per transfer, in the order given (the table's, newest
// first), under a header line. UTF-8, comma-separated, lines ended by CR LF, a field quoted when it
// holds a comma, a quote or a line break, and a quote inside doubled.
namespace HistoryExport {

// Columns: the date and time in ISO 8601 with the local offset; the signed amount in whole units
// with a point ("-" for a send, no sign otherwise; one NFT counts as 1); the unit (MVK or the
// token's symbol); the kind (coin, yrc20, yrc721); the NFT id, empty for the others; the
// transaction id. A text cell the service named that a spreadsheet would take for a formula gets a
// "'" in front, as spreadsheets write such text themselves.
QByteArray csv(const QList<TxRecord> &txList);

// The two rules every CSV file of the wallet writes its cells by: a cell quoted when it holds a
// comma, a quote or a line break, and a text cell that a spreadsheet would take for a formula
// given a "'" in front.
QString quotedCell(const QString &field);
QString formulaSafeCell(const QString &field);

// Writes the file whole or not at all: on failure whatever was at `path` stays as it was.
bool write(const QString &path, const QList<TxRecord> &txList);

// Where the save dialog starts: the documents folder, a name with the day's date.
QString suggestedPath(const QDate &today);

// The save dialog, window-modal over `parent` and not yet shown; it deletes itself when it closes.
// The desktop's own dialog is not used: it lives in another process, where neither the keyboard
// rules of this window nor its tests reach.
QFileDialog *newSaveDialog(QWidget *parent);

} // namespace HistoryExport
