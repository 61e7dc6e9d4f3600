#include "app/offlinemark.h"

#include "app/elidedlabel.h"
#include "app/refresh.h"
#include "service/displayformat.h"
#include "service/request.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

OfflineMark::OfflineMark(QWidget *window)
    : m_window(window)
{
}

QString OfflineMark::titleSuffix()
{
    return QCoreApplication::translate("OfflineMark", " — нет связи с сервисом");
}

QString OfflineMark::proxyTitleSuffix()
{
    return QCoreApplication::translate("OfflineMark", " — нет связи с прокси");
}

void OfflineMark::snapshotReplied(bool success, bool atProxy)
{
    if (success) {
        m_failedSnapshots = 0;
        m_balanceReceived = QDateTime::currentDateTime();
    } else {
        m_lastFailureAtProxy = atProxy;
        if (m_failedSnapshots < Refresh::failuresBeforeOffline)
            ++m_failedSnapshots;
    }
    update();
}

void OfflineMark::serviceChanged()
{
    m_failedSnapshots = 0;
    m_snapshotOut.invalidate();
    update();
}

void OfflineMark::snapshotSent()
{
    m_snapshotOut.start();
}

void OfflineMark::snapshotOverdue()
{
    if (m_snapshotOut.isValid()
        && m_snapshotOut.elapsed() > qint64(Request::limits().readTimeoutMs) + Refresh::intervalMs())
        snapshotReplied(false);
}

void OfflineMark::conversionRepeating(bool atProxy)
{
    m_lastFailureAtProxy = atProxy;
    if (!m_conversionFailing.isValid())
        m_conversionFailing.start();
    update();
}

void OfflineMark::conversionEnded()
{
    m_conversionFailing.invalidate();
    update();
}

bool OfflineMark::shown() const
{
    if (m_failedSnapshots >= Refresh::failuresBeforeOffline)
        return true;
    // A conversion is repeated every second, not every refresh: it counts by the time that as many
    // failed refreshes would take.
    return m_conversionFailing.isValid()
           && m_conversionFailing.elapsed()
                  >= qint64(Refresh::failuresBeforeOffline) * Refresh::intervalMs();
}

void OfflineMark::update()
{
    const bool offline = shown();

    // The tooltip first: whoever watches the title finds it already saying since when.
    if (m_balanceLabel) {
        // Before any snapshot the label shows no balance that was received: no time to give.
        QString tip;
        if (offline && m_balanceReceived.isValid())
            tip = QCoreApplication::translate("OfflineMark", "Баланс на %1")
                      .arg(DisplayFormat::dateTime(m_balanceReceived));
        ElidedLabel::setNote(m_balanceLabel, QStringLiteral("offline"), tip);
    }

    // The window's own text is whatever it is now, without the mark: the mark is only ever added
    // at the end, and only here.
    QString title = m_window->windowTitle();
    for (const QString &suffix : {titleSuffix(), proxyTitleSuffix()}) {
        if (title.endsWith(suffix))
            title.chop(suffix.size());
    }
    if (offline)
        title += m_lastFailureAtProxy ? proxyTitleSuffix() : titleSuffix();
    if (title != m_window->windowTitle())
        m_window->setWindowTitle(title);
}
