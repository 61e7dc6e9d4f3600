#include "app/mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::startRefreshTimers() {}
void MainWindow::clockTimerTickSlot() {}
void MainWindow::clockTimerRangeTickSlot() {}
void MainWindow::prepareHistoryTable() {}
void MainWindow::rebuildHistory(QList<TxRecord> &) {}
double MainWindow::decimalScale(int) { return 1; }
void MainWindow::txRecordClickSlot() {}
void MainWindow::closeTxShowSlot() {}
