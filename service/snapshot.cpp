#include "app/mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::requestSnapshot(const QString &) {}
void MainWindow::handleSnapshotReply(const Request::Reply &, const QString &) {}
