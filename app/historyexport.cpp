#include "app/historyexport.h"

#include "service/decimalamount.h"
#include "service/snapshotreading.h"
#include "service/walletrules.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <memory>

namespace {

QString quoted(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled too:
    // a"b becomes "a""b".
    QString text = field;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Rows written between two looks at the progress, and between two writes to the file.
constexpr qsizetype rowsASlice = 10000;

QString dateTime(qint64 timestamp)
{
    // The offset written is the one in force at that moment, summer time included.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(timestamp, Qt::LocalTime);
    // Qt::ISODate writes no offset for a plain local time, so the value gets a fixed one first:
    // three hours ahead of UTC, second 0 reads 1970-01-01T03:00:00+03:00.
    const QDateTime withOffset = local.toOffsetFromUtc(local.offsetFromUtc());
    return withOffset.toString(Qt::ISODate);
}

QString kind(const TxRecord &tx)
{
    if (tx.type == QLatin1String("MVK"))
        return QStringLiteral("coin");
    return tx.type;
}

// The table's own text, less its sign and unit, for a value that is no plain digit text.
QString shownAmount(const TxRecord &tx)
{
    QString text = amountText(tx);
    text.chop(unitText(tx).size() + 1);
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    return text;
}

QString amount(const TxRecord &tx)
{
    if (WalletRules::tokenKind(tx.type) == WalletRules::TokenKind::Yrc721)
        return tx.value.startsWith(QLatin1Char('-')) ? QStringLiteral("-1") : QStringLiteral("1");
    return decimalAmount(tx.value, tx.decimals).value_or(shownAmount(tx));
}

QString nftId(const TxRecord &tx)
{
    if (WalletRules::tokenKind(tx.type) != WalletRules::TokenKind::Yrc721)
        return QString();
    QString id = tx.value;
    if (id.startsWith(QLatin1Char('-')))
        id.remove(0, 1);
    return id;
}

} // namespace

namespace HistoryExport {

QString neutralisedCell(const QString &cell)
{
    for (const QChar c : cell) {
        // Spreadsheets skip these before they look for a formula.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
            || c == QChar::Nbsp || c == QChar(0x3000))
            continue;
        switch (c.unicode()) {
        case u'=':
        case u'+':
        case u'-':
        case u'@':
        case 0xFF1D:   // ＝
        case 0xFF0B:   // ＋
        case 0xFF0D:   // －
        case 0xFF20:   // ＠
            return QLatin1Char('\'') + cell;
        default:
            return cell;
        }
    }
    return cell;
}

QStringList cells(const TxRecord &tx, const QString &note)
{
    return {dateTime(tx.timestamp), amount(tx), neutralisedCell(unitText(tx)), neutralisedCell(kind(tx)),
            neutralisedCell(nftId(tx)), neutralisedCell(tx.hash), neutralisedCell(note)};
}

QByteArray line(const QStringList &cells)
{
    QString text;
    for (const QString &cell : cells) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += quoted(cell);
    }
    text += QLatin1String("\r\n");
    return text.toUtf8();
}

QString noteOf(const TxRecord &tx, const Notes::Map &notes)
{
    return notes.isEmpty() ? QString() : notes.value({tx.hash, noteUnit(tx)});
}

QByteArray csv(const QList<TxRecord> &txList, const Notes::Map &notes)
{
    QByteArray text = QCoreApplication::translate("HistoryExport",
                                                  "Дата и время,Сумма,Единица,Тип,ID NFT,ID транзакции,Заметка")
                          .toUtf8()
                      + "\r\n";
    for (const TxRecord &tx : txList)
        text += line(cells(tx, noteOf(tx, notes)));
    return text;
}

bool write(const QString &path, const QList<TxRecord> &txList, const Notes::Map &notes,
           const Progress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file takes the mode the file will have: a new one would otherwise be made
    // readable by everyone the umask lets read, an old one keep the mode it had. A filesystem that
    // keeps no modes (a memory stick's) refuses; the file is then as private as it can be there.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Written a slice at a time, so that a long history never stands in memory a second time as
    // one text.
    QByteArray slice = csv({});
    for (qsizetype row = 0; row < txList.size(); ++row) {
        const TxRecord &tx = txList.at(row);
        slice += line(cells(tx, noteOf(tx, notes)));
        const bool last = row + 1 == txList.size();
        if ((row + 1) % rowsASlice != 0 && !last)
            continue;
        if (file.write(slice) != slice.size()) {
            file.cancelWriting();
            return false;
        }
        slice.clear();
        if (progress)
            progress(row + 1, txList.size());
    }
    if (!slice.isEmpty() && file.write(slice) != slice.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void writeLater(const QString &path, const QList<TxRecord> &txList, const Notes::Map &notes, QObject *context,
                std::function<void(qsizetype written, qsizetype total)> progress,
                std::function<void(bool written)> done)
{
    // The watcher is the context's child: with the context gone, nobody hears of the end.
    auto *watcher = new QFutureWatcher<bool>(context);
    const qsizetype total = txList.size();
    QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, context,
                     [progress, total](int value) {
                         if (progress)
                             progress(qsizetype(value), total);
                     });
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        watcher->deleteLater();
        done(watcher->future().resultCount() > 0 && watcher->result());
    });
    auto promise = std::make_shared<QPromise<bool>>();
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, path, rows = txList, notes]() mutable {
        promise->start();
        promise->setProgressRange(0, int(rows.size()));
        const bool written = write(path, rows, notes, [&promise](qsizetype done, qsizetype) {
            promise->setProgressValue(int(done));
        });
        // Let go here, on the worker: for a long history freeing takes as long as writing, and the
        // window may have replaced its own list meanwhile, leaving this the last one.
        rows = QList<TxRecord>();
        promise->addResult(written);
        promise->finish();
    });
}

QString suggestedPath(const QDate &today, bool filtered)
{
    const QString folder = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
    return folder + QStringLiteral("/morvek-history-") + today.toString(Qt::ISODate)
           + (filtered ? QStringLiteral("-filtered.csv") : QStringLiteral(".csv"));
}

QFileDialog *newSaveDialog(QWidget *parent, bool filtered)
{
    auto *dialog = new QFileDialog(parent, QCoreApplication::translate("HistoryExport", "Сохранить историю"));
    dialog->setObjectName(QStringLiteral("saveHistoryDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QCoreApplication::translate("HistoryExport", "Файлы CSV (*.csv)"));
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(suggestedPath(QDate::currentDate(), filtered));
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

} // namespace HistoryExport
