/*
 * Turns a refused setting into a message on the page stack, shown once per distinct text. A
 * refusal signal reaches show, which builds the text and hands it to showOnce; the lock-minutes
 * message takes the same last step but is asked for by a direct call. A button on the message
 * leads to the preferences page.
 */
#include "app/settingsnotice.h"

#include "app/pagestack.h"
#include "dialogs/preferences.h"
#include "service/servicesettings.h"

#include <QDir>

#include <memory>

namespace {

// The setting in the words of the message, with a capital for the start of a sentence.
QString describe(const QString &setting, bool capital)
{
    // Any name but walletApiBaseUrl and ratesUrl gets the IPFS gateway wording, so a new setting
    // needs its own branch here.
    QString words;
    if (setting == QLatin1String("walletApiBaseUrl"))
        words = SettingsNotice::tr("адрес сервиса кошелька");
    else if (setting == QLatin1String("ratesUrl"))
        words = SettingsNotice::tr("адрес сервиса курса");
    else
        words = SettingsNotice::tr("адрес шлюза IPFS");
    if (capital)
        words[0] = words.at(0).toUpper();
    return words;
}

} // namespace

SettingsNotice::SettingsNotice(PageStack *pages)
    : m_pages(pages)
{
    connect(Request::refusals(), &Request::Refusals::settingRefused, this, &SettingsNotice::show);
}

QString SettingsNotice::text(const Request::SettingProblem &problem)
{
    const QString file = QDir::toNativeSeparators(ServiceSettings::filePath());
    switch (problem.reason) {
    case Request::SettingProblem::None:
        break;
    case Request::SettingProblem::Missing:
        // One arg() call fills all three places in a single pass, so a %1 inside the path stays as
        // it is.
        return tr("Не задан %1 (%2). Укажите его в параметрах программы или в файле "
                  "настроек: %3.")
            .arg(describe(problem.setting, false), problem.setting, file);
    case Request::SettingProblem::NotHttps:
        return tr("%1 (%2) должен начинаться с https:// (http:// допускается только для "
                  "этого компьютера). Исправьте его в параметрах программы или в файле "
                  "настроек: %3.")
            .arg(describe(problem.setting, true), problem.setting, file);
    case Request::SettingProblem::BadProxy:
        return tr("Прокси (proxy) задан неверно: нужно пусто (как в системе), none (напрямую), "
                  "socks5://узел:порт или http://узел:порт. Пока он не исправлен, программа "
                  "ничего не отправляет. Исправьте его в параметрах программы или в файле "
                  "настроек: %1.")
            .arg(file);
    }
    return {};
}

Message *SettingsNotice::show(const Request::SettingProblem &problem)
{
    return showOnce(text(problem));
}

QString SettingsNotice::lockMinutesText()
{
    // The path goes in last, because a later arg() would fill a %1 found inside it.
    return tr("Время до автоблокировки (lockAfterMinutes) должно быть целым числом минут от 0 до %1; "
              "пока кошелек блокируется через %2 минут без действий. Исправьте его в файле "
              "настроек: %3.")
        .arg(ServiceSettings::longestLockAfterMinutes)
        .arg(ServiceSettings::defaultLockAfterMinutes)
        .arg(QDir::toNativeSeparators(ServiceSettings::filePath()));
}

Message *SettingsNotice::showLockMinutesProblem()
{
    return showOnce(lockMinutesText());
}

Message *SettingsNotice::showOnce(const QString &message)
{
    // The whole text is the key: ratesUrl missing and then ratesUrl without https are two
    // messages, while a second missing one gives null.
    if (message.isEmpty() || m_shown.contains(message))
        return nullptr;
    m_shown.insert(message);
    Message *shown = m_pages->showMessage(message);
    // The page that puts it right, one press away; it opens as the message goes, so that it is
    // what the stack shows next.
    shown->offerAction(tr("Параметры"));
    // The choice is kept outside the message, since it is read while the message is being
    // destroyed; both handlers share the flag, and closing without the button leaves it false.
    auto chosen = std::make_shared<bool>(false);
    connect(shown, &Message::actionChosen, this, [chosen] { *chosen = true; });
    connect(shown, &QObject::destroyed, this, [this, chosen] {
        if (*chosen)
            m_pages->push(new Preferences);
    });
    return shown;
}
