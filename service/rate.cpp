#include "service/rate.h"

#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "service/displayformat.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

void MainWindow::requestRate()
{
    if (rateRequestPending)
        return;
    rateRequestPending = true;
    Request::send(Request::OrderBookGet, QString(), {}, this, this,
                  [this](const Request::Reply &reply) { handleRateReply(reply); });
}

double readRate(const Request::Reply &reply)
{
    if (!reply.success || !reply.successStatus())
        return 0;
    const QJsonValue bid = reply.document.object().value(QLatin1String("rate_bid"));
    const double rate = bid.isDouble() ? bid.toDouble() : 0;
    return std::isfinite(rate) && rate > 0 ? rate : 0;
}

// The bid is kept, so that a new balance is shown in dollars at once. The request builder closes
// the reply and releases its manager once this returns.
void MainWindow::handleRateReply(const Request::Reply &reply)
{
    // Nor is a price one that turns the balance into no number. The label then keeps what it
    // showed.
    const double rate = readRate(reply);
    if (rate > 0 && std::isfinite(account.snapshot().coinBalance * rate)) {
        dollarRate = rate;
        showDollarValue();
    }
    rateRequestPending = false;
}

// Called for a new rate and for every accepted balance, so that the two never disagree: a balance
// that falls to 0 shows 0.00 $.
void MainWindow::showDollarValue()
{
    // Before the first snapshot there is no balance to price: «—» stays.
    if (!(dollarRate > 0) || !account.isKnown())
        return;
    const double value = account.snapshot().coinBalance * dollarRate;
    if (!std::isfinite(value))
        return;
    dollarFigure = DisplayFormat::dollarFigure(value);
    showAmounts();
}
