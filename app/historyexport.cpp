#include "app/historyexport.h"

#include "service/decimalamount.h"
#include "service/snapshotreading.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString quoted(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString text = field;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A cell that starts like a formula is run as one by spreadsheets; the amounts, which start with a
// "-" of their own, never go through here.
QString asText(const QString &field)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        return QLatin1Char('\'') + field;
    return field;
}

QString dateTime(qint64 timestamp)
{
    // The offset written is the one in force at that moment, summer time included.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(timestamp, Qt::LocalTime);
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
    text.chop(tx.symbol.size() + 1);
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    return text;
}

QString amount(const TxRecord &tx)
{
    if (tx.type == QLatin1String("yrc721"))
        return tx.value.startsWith(QLatin1Char('-')) ? QStringLiteral("-1") : QStringLiteral("1");
    return decimalAmount(tx.value, tx.decimals).value_or(shownAmount(tx));
}

QString nftId(const TxRecord &tx)
{
    if (tx.type != QLatin1String("yrc721"))
        return QString();
    QString id = tx.value;
    if (id.startsWith(QLatin1Char('-')))
        id.remove(0, 1);
    return id;
}

} // namespace

namespace HistoryExport {

QString quotedCell(const QString &field)
{
    return quoted(field);
}

QString formulaSafeCell(const QString &field)
{
    return asText(field);
}

QByteArray csv(const QList<TxRecord> &txList)
{
    const QLatin1String end("\r\n");
    QString text = QCoreApplication::translate("HistoryExport", "Дата и время,Сумма,Единица,Тип,ID NFT,ID транзакции") + end;
    for (const TxRecord &tx : txList) {
        const QStringList fields{dateTime(tx.timestamp), amount(tx),
                                 asText(tx.symbol), kind(tx), asText(nftId(tx)), asText(tx.hash)};
        QStringList line;
        line.reserve(fields.size());
        for (const QString &field : fields)
            line.append(quoted(field));
        text += line.join(QLatin1Char(',')) + end;
    }
    return text.toUtf8();
}

bool write(const QString &path, const QList<TxRecord> &txList)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = csv(txList);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString suggestedPath(const QDate &today)
{
    const QString folder = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
    return folder + QStringLiteral("/morvek-history-") + today.toString(Qt::ISODate)
           + QStringLiteral(".csv");
}

QFileDialog *newSaveDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent, QCoreApplication::translate("HistoryExport", "Сохранить историю"));
    dialog->setObjectName(QStringLiteral("saveHistoryDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QCoreApplication::translate("HistoryExport", "Файлы CSV (*.csv)"));
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(suggestedPath(QDate::currentDate()));
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

} // namespace HistoryExport
