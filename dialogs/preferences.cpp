#include "dialogs/preferences.h"
#include "ui_preferences.h"

#include "app/keyboardnavigation.h"
#include "app/language.h"
#include "service/snapshotreading.h"

#include <QGridLayout>
#include <QJsonObject>
#include <QJsonValue>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QUrl>

#include <cmath>

namespace {

// The values of languageCombo, in its order.
const QStringList languageValues = {QString(), QStringLiteral("ru"), QStringLiteral("en")};

// A base URL as the wallet writes paths after it: no query, no fragment, no credentials, and a
// host the transport rule lets requests go to.
bool usableBase(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && Request::transportAllowed(url) && !url.hasQuery() && !url.hasFragment()
           && url.userInfo().isEmpty();
}

bool usableToken(const QString &token)
{
    for (const QChar c : token) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

QString withoutTrailingSlashes(QString text)
{
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// What a transfer that brought no answer ran into, for the line of the check.
QString brokenText(const Request::Reply &reply)
{
    if (reply.atProxy)
        return Preferences::tr("нет связи с прокси");
    if (reply.certificateRefused)
        return Preferences::tr("сертификат сервера не заслуживает доверия системы");
    if (reply.timedOut)
        return Preferences::tr("нет ответа за %1 с")
            .arg(QString::number(Request::limits().readTimeoutMs / 1000.0, 'g', 3));
    return Preferences::tr("нет связи");
}

QString serviceText(const Request::Reply &reply, bool askedForAccount)
{
    if (reply.httpStatus == 0)
        return brokenText(reply);
    if (!reply.successStatus() || (reply.readable && !reply.success))
        return Preferences::tr("отказ (HTTP %1)").arg(reply.httpStatus);
    if (!reply.readable)
        return Preferences::tr("ответ не читается (HTTP %1)").arg(reply.httpStatus);
    if (!askedForAccount)
        return Preferences::tr("отвечает");
    double balance = 0;
    const QJsonValue balances = reply.document.object().value(QLatin1String("balances"));
    if (!readCoinBalance(balances.toObject().value(QLatin1String("balance")), &balance))
        return Preferences::tr("ответ не похож на счет");
    return Preferences::tr("счет получен, баланс %1 MVK").arg(QString::number(balance, 'f', 8));
}

QString ratesText(const Request::Reply &reply)
{
    if (reply.httpStatus == 0)
        return brokenText(reply);
    if (!reply.successStatus())
        return Preferences::tr("отказ (HTTP %1)").arg(reply.httpStatus);
    const QJsonValue bid = reply.document.object().value(QLatin1String("rate_bid"));
    const double rate = bid.isDouble() ? bid.toDouble() : 0;
    if (!reply.readable || !std::isfinite(rate) || rate <= 0)
        return Preferences::tr("ответ не похож на курс");
    return Preferences::tr("%1 $ за MVK").arg(QString::number(rate, 'g', 8));
}

} // namespace

Preferences::Preferences(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Preferences)
{
    ui->setupUi(this);

    // The form becomes page 0 of a stack of the page's own, where its messages cover it. It scrolls
    // rather than grow the window when a large font or a long outcome needs more height.
    auto *formPage = new QWidget;
    formPage->setObjectName(QStringLiteral("preferencesPage"));
    formPage->setLayout(layout());
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("preferencesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Not a stop of its own: Tab goes to the fields, and the area follows the keyboard.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(formPage);
    auto *stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("stackedWidget"));
    stack->addWidget(scroll);
    auto *pageLayout = new QGridLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(stack, 0, 0);
    pages.setStack(stack);
    KeyboardNavigation::pressOnReturn(formPage, ui->saveButton);

    // Each field shows what the file holds now.
    const ServiceSettings current = ServiceSettings::load();
    ui->serviceUrlEdit->setText(current.walletApiBaseUrl);
    ui->apiTokenEdit->setText(current.apiToken);
    ui->ratesUrlEdit->setText(current.ratesUrl);
    ui->gatewayUrlEdit->setText(current.ipfsGatewayUrl);
    ui->proxyEdit->setText(current.proxy);
    ui->notifyIncomingBox->setChecked(current.notifyIncoming);
    ui->languageCombo->setCurrentIndex(
        int(qMax(qsizetype(0), languageValues.indexOf(current.language))));

    // The token is a secret: neither the field's name nor any description carries it, and what a
    // screen reader may read of it is what the page shows (dots until the user asks to see it).
    ui->apiTokenEdit->setAccessibleName(ui->apiTokenLabel->text());
    ui->showTokenButton->setAccessibleName(tr("Показать ключ доступа"));

    // The texts are made in the language of this start: another one shows from the next.
    const auto noteLanguage = [this] {
        ui->languageNoteLabel->setVisible(chosenLanguage(typed().language) != currentLanguage());
    };
    noteLanguage();
    connect(ui->languageCombo, &QComboBox::currentIndexChanged, this, noteLanguage);
    ui->checkResultLabel->hide();
}

Preferences::~Preferences()
{
    delete ui;
}

void Preferences::setWalletAddress(const QString &address)
{
    walletAddress = address;
}

ServiceSettings Preferences::normalized(ServiceSettings typed)
{
    // What the wallet appends comes after one "/": the service's and the rate's paths begin with
    // one, a content identifier follows the gateway's.
    typed.walletApiBaseUrl = withoutTrailingSlashes(typed.walletApiBaseUrl.trimmed());
    typed.ratesUrl = withoutTrailingSlashes(typed.ratesUrl.trimmed());
    typed.ipfsGatewayUrl = typed.ipfsGatewayUrl.trimmed();
    if (!typed.ipfsGatewayUrl.isEmpty() && !typed.ipfsGatewayUrl.endsWith(QLatin1Char('/')))
        typed.ipfsGatewayUrl += QLatin1Char('/');
    // A token pasted from somewhere often brings a line break along.
    typed.apiToken = typed.apiToken.trimmed();
    typed.proxy = typed.proxy.trimmed();
    return typed;
}

std::optional<Preferences::Problem> Preferences::problemOf(const ServiceSettings &typed)
{
    const QString address = tr("нужен адрес https://узел… (http:// — только для этого компьютера), "
                               "без «?» и «#»");
    if (!usableBase(typed.walletApiBaseUrl))
        return Problem{QStringLiteral("serviceUrlEdit"), tr("Адрес сервиса кошелька: %1.").arg(address)};
    if (!usableToken(typed.apiToken))
        return Problem{QStringLiteral("apiTokenEdit"),
                       tr("Ключ доступа к сервису: без пробелов и управляющих знаков.")};
    if (!usableBase(typed.ratesUrl))
        return Problem{QStringLiteral("ratesUrlEdit"), tr("Адрес сервиса курса: %1.").arg(address)};
    if (!usableBase(typed.ipfsGatewayUrl))
        return Problem{QStringLiteral("gatewayUrlEdit"), tr("Адрес шлюза IPFS: %1.").arg(address)};
    if (!Request::proxyUsable(typed.proxy))
        return Problem{QStringLiteral("proxyEdit"),
                       tr("Прокси: пусто (как в системе), none (напрямую), socks5://узел:порт или "
                          "http://узел:порт.")};
    return std::nullopt;
}

ServiceSettings Preferences::typed() const
{
    ServiceSettings settings;
    settings.walletApiBaseUrl = ui->serviceUrlEdit->text();
    settings.apiToken = ui->apiTokenEdit->text();
    settings.ratesUrl = ui->ratesUrlEdit->text();
    settings.ipfsGatewayUrl = ui->gatewayUrlEdit->text();
    settings.proxy = ui->proxyEdit->text();
    settings.notifyIncoming = ui->notifyIncomingBox->isChecked();
    settings.language = languageValues.value(ui->languageCombo->currentIndex());
    return normalized(settings);
}

void Preferences::markField(QLineEdit *field, const QString &problem)
{
    field->setProperty("invalid", !problem.isEmpty());
    field->style()->unpolish(field);
    field->style()->polish(field);
    // Said to a screen reader with the field; never the value, which may be the token.
    field->setAccessibleDescription(problem);
}

bool Preferences::acceptable(const ServiceSettings &typed)
{
    const std::optional<Problem> problem = problemOf(typed);
    for (QLineEdit *field : {ui->serviceUrlEdit, ui->apiTokenEdit, ui->ratesUrlEdit,
                             ui->gatewayUrlEdit, ui->proxyEdit})
        markField(field, problem && field->objectName() == problem->field ? problem->text : QString());
    if (!problem)
        return true;
    // The keyboard waits in the field to put right once the message is read.
    findChild<QLineEdit *>(problem->field)->setFocus(Qt::OtherFocusReason);
    pages.showMessage(problem->text);
    return false;
}

void Preferences::on_showTokenButton_toggled(bool shown)
{
    ui->apiTokenEdit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    ui->showTokenButton->setText(shown ? tr("Скрыть") : tr("Показать"));
    ui->showTokenButton->setAccessibleName(shown ? tr("Скрыть ключ доступа") : tr("Показать ключ доступа"));
}

void Preferences::on_checkConnectionButton_pressed()
{
    const ServiceSettings settings = typed();
    if (!acceptable(settings))
        return;
    ui->checkResultLabel->setText(tr("Проверка…"));
    ui->checkResultLabel->show();
    // The button stays where the keyboard is; pressed again, the new check is the one told, and
    // the answers to an earlier one are let go.
    const int check = ++checksStarted;
    serviceAnswer.reset();
    ratesAnswer.reset();
    askedForAccount = !walletAddress.isEmpty();
    // The request the refresh makes, to the typed service through the typed proxy; the answer is
    // only read for the line below, never taken for the account.
    Request::sendWith(settings, Request::ServicePost, QStringLiteral("getaddressformobile"),
                      {{QStringLiteral("address"), walletAddress}}, this, nullptr,
                      [this, check](const Request::Reply &reply) {
                          if (check != checksStarted)
                              return;
                          serviceAnswer = reply;
                          checkAnswered();
                      });
    Request::sendWith(settings, Request::OrderBookGet, QString(), {}, this, nullptr,
                      [this, check](const Request::Reply &reply) {
                          if (check != checksStarted)
                              return;
                          ratesAnswer = reply;
                          checkAnswered();
                      });
}

QString Preferences::checkOutcome(const Request::Reply &service, bool askedForAccount,
                                  const Request::Reply &rates)
{
    return tr("Сервис кошелька: %1. Курс: %2.")
        .arg(serviceText(service, askedForAccount), ratesText(rates));
}

void Preferences::checkAnswered()
{
    if (!serviceAnswer || !ratesAnswer)
        return;
    const QString outcome = checkOutcome(*serviceAnswer, askedForAccount, *ratesAnswer);
    ui->checkResultLabel->setText(outcome);
    // Heard again with the button, where the keyboard is when the answer comes.
    ui->checkConnectionButton->setAccessibleDescription(outcome);
}

void Preferences::on_saveButton_pressed()
{
    const ServiceSettings settings = typed();
    if (!acceptable(settings))
        return;
    QString error;
    if (!ServiceSettings::save(settings, &error)) {
        pages.showMessage(error);
        return;
    }
    QString text = tr("Параметры сохранены. Следующий запрос уйдет уже с ними.");
    if (chosenLanguage(settings.language) != currentLanguage())
        text += QLatin1Char(' ') + tr("Язык сменится при следующем запуске программы.");
    pages.showMessage(text);
}

void Preferences::on_closeButton_pressed()
{
    close();
}
