#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/historyexport.h"
#include "app/historyfilter.h"
#include "app/historymenu.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

void MainWindow::prepareHistoryActions()
{
    auto *menu = new HistoryMenu(ui->txTableView);
    connect(menu, &HistoryMenu::saveRequested, this, &MainWindow::saveHistorySlot);
    connect(menu, &HistoryMenu::editNoteRequested, this,
            [this](const HistoryRow &row) { openTransaction(row, true); });
    // A shortcut of the main page: it answers only while that page is the one shown.
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), ui->mainPage);
    save->setObjectName(QStringLiteral("saveHistoryShortcut"));
    connect(save, &QShortcut::activated, this, &MainWindow::saveHistorySlot);

    // While a history is written the page says how far it has come; the window goes on meanwhile.
    exportProgressLabel = new QLabel(ui->mainPage);
    exportProgressLabel->setObjectName(QStringLiteral("exportProgressLabel"));
    exportProgressLabel->setAlignment(Qt::AlignCenter);
    exportProgressLabel->hide();
    ui->gridLayout_3->addWidget(exportProgressLabel, ui->gridLayout_3->rowCount(), 0);
}

void MainWindow::saveHistorySlot()
{
    // One dialog at a time, however often the keys are pressed, and one file being written.
    if (findChild<QFileDialog *>(QStringLiteral("saveHistoryDialog")) || !exportProgressLabel->isHidden())
        return;
    QFileDialog *dialog = HistoryExport::newSaveDialog(this, historyFilter->isFiltering());
    connect(dialog, &QFileDialog::fileSelected, this, &MainWindow::writeHistory);
    // A link that came meanwhile waited for the main page to be the user's again.
    connect(dialog, &QDialog::finished, this, &MainWindow::mainPageShown, Qt::QueuedConnection);
    dialog->open();
}

void MainWindow::writeHistory(const QString &path)
{
    const QList<TxRecord> rows = shownTransfers();
    const auto shown = [this](qsizetype written, qsizetype total) {
        const int percent = total > 0 ? int(written * 100 / total) : 100;
        exportProgressLabel->setText(tr("Сохранение истории: %1 %").arg(percent));
    };
    shown(0, rows.size());
    exportProgressLabel->show();
    // The rows as the table shows them now, with their notes: a later snapshot replaces the
    // window's lists without touching these.
    HistoryExport::writeLater(path, rows, notes.all(), this, shown, [this, path](bool written) {
        exportProgressLabel->hide();
        if (written)
            return;
        pages.showMessage(tr("Не удалось сохранить историю в файл %1. Проверьте, что папка "
                             "доступна для записи и на диске есть место.")
                              .arg(QDir::toNativeSeparators(path)));
    });
}
