#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include <QJsonObject>
#include <QJsonValue>

void MainWindow::requestRate()
{
    if (snapshot.rateRequestPending)
        return;
    snapshot.rateRequestPending = true;
    rateManager = Request::send(Request::OrderBookGet, QString(), {}, this, this,
                                [this](const Request::Reply &reply) { handleRateReply(reply); });
}

// The rate is not kept: it only turns the current balance into dollars. The request builder closes
// the reply and releases its manager once this returns.
void MainWindow::handleRateReply(const Request::Reply &reply)
{
    if (reply.success) {
        const QJsonValue bid = reply.document.object().value(QLatin1String("rate_bid"));
        if (!bid.isUndefined()) {
            const double value = snapshot.coinBalance * bid.toDouble();
            // Zero, a negative or unreadable bid, or no balance yet: the label keeps what it showed.
            if (value > 0)
                ui->dollarsLable->setText(QString::number(value, 'f', 2) + QStringLiteral(" $"));
        }
    }
    snapshot.rateRequestPending = false;
}
