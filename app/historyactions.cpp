#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/historyexport.h"
#include "app/historymenu.h"

#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QShortcut>

void MainWindow::prepareHistoryActions()
{
    auto *menu = new HistoryMenu(ui->txTableView);
    connect(menu, &HistoryMenu::saveRequested, this, &MainWindow::saveHistorySlot);
    // A shortcut of the main page: it answers only while that page is the one shown.
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), ui->mainPage);
    save->setObjectName(QStringLiteral("saveHistoryShortcut"));
    connect(save, &QShortcut::activated, this, &MainWindow::saveHistorySlot);
}

void MainWindow::saveHistorySlot()
{
    // One dialog at a time, however often the keys are pressed.
    if (findChild<QFileDialog *>(QStringLiteral("saveHistoryDialog")))
        return;
    QFileDialog *dialog = HistoryExport::newSaveDialog(this);
    connect(dialog, &QFileDialog::fileSelected, this, &MainWindow::writeHistory);
    // A link that came meanwhile waited for the main page to be the user's again.
    connect(dialog, &QDialog::finished, this, &MainWindow::mainPageShown, Qt::QueuedConnection);
    dialog->open();
}

void MainWindow::writeHistory(const QString &path)
{
    if (HistoryExport::write(path, snapshot.txList))
        return;
    pages.showMessage(tr("Не удалось сохранить историю в файл %1. Проверьте, что папка "
                         "доступна для записи и на диске есть место.")
                          .arg(QDir::toNativeSeparators(path)));
}
