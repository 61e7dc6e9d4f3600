#include "app/mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::requestRate() {}
void MainWindow::handleRateReply(const Request::Reply &) {}
