#pragma once

#include "service/accountsnapshot.h"
#include "store/notes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QObject;
class QWidget;

// The history as a spreadsheet file: one line per transfer, in the order given (the table's, newest
// first), under a header line. UTF-8, comma-separated, lines ended by CR LF, a field quoted when it
// holds a comma, a quote or a line break, and a quote inside doubled.
namespace HistoryExport {

// Columns: the date and time in ISO 8601 with the local offset; the signed amount in whole units
// with a point ("-" for a send, no sign otherwise; one NFT counts as 1); the unit (MVK or the
// token's symbol); the kind (coin, yrc20, yrc721); the NFT id, empty for the others; the
// transaction id; the user's note on the transfer, from `notes` by its id and unit, empty without
// one. Every cell but the amount, which the wallet writes itself, goes through neutralisedCell.
QByteArray csv(const QList<TxRecord> &txList, const Notes::Map &notes = {});

// A cell that a spreadsheet would run as a formula, with a "'" in front, as spreadsheets write such
// text themselves: one that begins, after any blanks, tabs or line breaks, with "=", "+", "-", "@"
// or their full-width forms. Any other text comes back as it is.
QString neutralisedCell(const QString &cell);

// The cells of one transfer, in the columns' order, each as it is written before quoting.
QStringList cells(const TxRecord &tx, const QString &note = QString());
// One line of the file: the cells quoted where they must be, joined by commas, ended by CR LF.
QByteArray line(const QStringList &cells);

// How far a write has come: rows written, of all.
using Progress = std::function<void(qsizetype written, qsizetype total)>;

// Writes the file whole or not at all: on failure whatever was at `path` stays as it was. The file
// is readable by its owner only, as the wallet's own file is: it tells every payment made.
bool write(const QString &path, const QList<TxRecord> &txList, const Notes::Map &notes = {},
           const Progress &progress = {});

// The same on a worker thread: `progress` and `done` run on `context`'s thread, and not at all once
// `context` is gone. The list is shared, not copied, and never changed by the worker.
void writeLater(const QString &path, const QList<TxRecord> &txList, const Notes::Map &notes, QObject *context,
                std::function<void(qsizetype written, qsizetype total)> progress,
                std::function<void(bool written)> done);

// Where the save dialog starts: the documents folder, a name with the day's date, and "-filtered"
// after it when only some transfers are to be written.
QString suggestedPath(const QDate &today, bool filtered = false);

// The save dialog, window-modal over `parent` and not yet shown; it deletes itself when it closes.
// The desktop's own dialog is not used: it lives in another process, where neither the keyboard
// rules of this window nor its tests reach.
QFileDialog *newSaveDialog(QWidget *parent, bool filtered = false);

} // namespace HistoryExport
