#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/waitprocessingevents.h"
#include "service/request.h"
#include "store/walletdatabase.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

#include <functional>

namespace {

// A failed conversion is asked again a second later, for as long as it takes; the user sees the
// loading animation meanwhile, and the title says so once it has lasted. The wait runs the event
// loop, in which the window can be closed and deleted: then nothing may touch it and nothing more
// goes out.
void repeatAfterWait(MainWindow *window, OfflineMark &mark, const std::function<void()> &repeat)
{
    const QPointer<MainWindow> alive(window);
    mark.conversionRepeating();
    waitProcessingEvents(1);
    if (alive)
        repeat();
}

// A reply that says "ok" but lacks what makes a wallet is no better than a refusal: stored, an empty
// address would read as "no wallet" at the next start, and the key would be lost with it.
bool hasText(const Request::Reply &reply, const char *member)
{
    const QJsonValue value = reply.document.object().value(QLatin1String(member));
    return value.isString() && !value.toString().isEmpty();
}

// The service read the request and said no. Unlike a failure on the way, that answer would come
// again for the same text, however often it were asked.
bool refused(const Request::Reply &reply)
{
    return reply.readable && !reply.success;
}

} // namespace

// The conversion managers belong to the window: a request still in flight when the window goes
// is taken down with it instead of outliving it unreleased. A manager whose reply is being handled
// is kept apart from its parent by the request builder, so a retry wait cannot destroy it.
void MainWindow::requestNewAddress()
{
    conversionManager = Request::send(
        Request::ServiceGet, QStringLiteral("getnewaddress"), {}, this, this,
        [this](const Request::Reply &reply) {
            if (!reply.success || !hasText(reply, "address") || !hasText(reply, "priv_key")) {
                repeatAfterWait(this, offlineMark, [this] { requestNewAddress(); });
                return;
            }
            offlineMark.conversionEnded();
            const QString address = reply.document[QStringLiteral("address")].toString();
            const QString privateKey = reply.document[QStringLiteral("priv_key")].toString();
            // The service's copy of the key is the only other one: this row is the wallet.
            const bool stored = insertWallet(database, address, sealPrivateKey(privateKey, walletPassword),
                                             passwordDigest(walletPassword));
            walletAddress = address;
            // Unstored, the key would be lost at once: every later use reads it from the row.
            if (!stored)
                walletPrivateKey = privateKey;
            walletReady(stored);
        });
}

void MainWindow::requestPrivToMnemonic(const QString &privateKey)
{
    conversionManager = Request::send(
        Request::ServicePost, QStringLiteral("privtomnemonic"),
        {{QStringLiteral("priv_key"), privateKey}}, this, this,
        [this, privateKey](const Request::Reply &reply) {
            if (refused(reply)) {
                importRefused(tr(
                    "Сервис не принял приватный ключ. Проверьте, что он введен полностью."));
                return;
            }
            if (!reply.success || !hasText(reply, "address")) {
                repeatAfterWait(this, offlineMark,
                                [this, privateKey] { requestPrivToMnemonic(privateKey); });
                return;
            }
            offlineMark.conversionEnded();
            // The key as the user typed it is the wallet's key; the reply's phrase is not needed here.
            walletPrivateKey = privateKey;
            walletAddress = reply.document[QStringLiteral("address")].toString();
            openPasswordPage();
        });
}

void MainWindow::requestMnemonicToPriv(const QString &mnemonic)
{
    conversionManager = Request::send(
        Request::ServicePost, QStringLiteral("mnemonictopriv"),
        {{QStringLiteral("mnemonic"), mnemonic}}, this, this,
        [this, mnemonic](const Request::Reply &reply) {
            if (refused(reply)) {
                importRefused(tr(
                    "Сервис не принял мнемоническую фразу. Проверьте слова и их порядок."));
                return;
            }
            if (!reply.success || !hasText(reply, "address") || !hasText(reply, "priv_key")) {
                repeatAfterWait(this, offlineMark,
                                [this, mnemonic] { requestMnemonicToPriv(mnemonic); });
                return;
            }
            offlineMark.conversionEnded();
            walletPrivateKey = reply.document[QStringLiteral("priv_key")].toString();
            walletAddress = reply.document[QStringLiteral("address")].toString();
            openPasswordPage();
        });
}

void MainWindow::importRefused(const QString &message)
{
    offlineMark.conversionEnded();
    // The fresh page writes one of the two; a phrase left over from this try would otherwise be
    // taken for the next choice, whichever it is.
    importMnemonic.clear();
    importPrivateKey.clear();
    pages.showMessage(message, this, &MainWindow::closeRefusalSlot);
}

void MainWindow::closeRefusalSlot()
{
    openFirstRunPage();
}

void MainWindow::storeImportedWallet()
{
    const bool stored = insertWallet(database, walletAddress,
                                     sealPrivateKey(walletPrivateKey, walletPassword),
                                     passwordDigest(walletPassword));
    walletReady(stored);
}

void MainWindow::walletReady(bool stored)
{
    ui->showSendButton->setEnabled(true);
    ui->showWalletButton->setEnabled(true);
    // For a new wallet the key exists nowhere else, so losing it without a word loses the funds.
    if (!stored)
        pages.showMessage(tr(
            "Не удалось сохранить кошелёк! Он будет доступен только до закрытия программы."));
}
