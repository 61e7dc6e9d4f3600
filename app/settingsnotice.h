#pragma once

#include "service/request.h"

#include <QObject>
#include <QSet>
#include <QString>

class Message;
class PageStack;

// Tells the user, in the window, that a setting keeps the wallet from one of its services: which
// setting, what is wrong with it, the page and the file to put it right in. A request that
// is kept back is mostly asked again every few seconds, so each problem is told once per run; a
// start from the desktop menu has no terminal where a warning could be read instead.
class SettingsNotice : public QObject
{
    Q_OBJECT

public:
    // Listens to every request the request layer keeps back and shows its message on `pages`.
    explicit SettingsNotice(PageStack *pages);

    // The message that names the setting and the settings file; empty for no problem.
    static QString text(const Request::SettingProblem &problem);

    // Shows the message of `problem` unless this run has shown it already; null when it has. The
    // message offers to open the preferences page.
    Message *show(const Request::SettingProblem &problem);

    // lockAfterMinutes is no whole number of minutes from 0 to 1440: named, with the file and the
    // minutes the wallet waits instead; once per run, as the others.
    static QString lockMinutesText();
    Message *showLockMinutesProblem();

private:
    Message *showOnce(const QString &message);

    PageStack *m_pages;
    QSet<QString> m_shown;
};
