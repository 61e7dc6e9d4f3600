#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "service/payment.h"
#include "service/request.h"
#include "service/retry.h"
#include "store/walletdatabase.h"

#include <QDir>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A conversion that could not be had is asked again after the pause, for as long as it takes; the
// user sees the loading animation meanwhile. Only a request that failed on its way, or whose answer
// could not be read, tells that the service cannot be reached: the title says so once that has
// lasted. A window closed meanwhile takes the repetition with it.
void repeatLater(MainWindow *window, OfflineMark &mark, const Request::Reply &reply,
                 std::function<void()> repeat)
{
    if (!reply.readable)
        mark.conversionRepeating(reply.atProxy);
    Retry(Retry::unlimited).repeat(window, std::move(repeat));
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

// What the service gives as the wallet's address is stored and shown as its QR code at every start:
// it must be an address, as a recipient must, or it is no wallet.
bool hasAddress(const Request::Reply &reply)
{
    return Payment::isAddress(reply.document.object().value(QLatin1String("address")).toString());
}

// A key goes back to the service with every send and is never shown cut: letters and digits of no
// more than a key's length, or it is no key.
bool hasKey(const Request::Reply &reply)
{
    constexpr qsizetype longestKey = 256;
    const QString key = reply.document.object().value(QLatin1String("priv_key")).toString();
    return !key.isEmpty() && key.size() <= longestKey
           && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
                  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
              });
}

// A new wallet's answer cannot be used unless it brings both: stored, an empty address would read
// as "no wallet" at the next start, and a key without its address (or the reverse) is no wallet.
bool hasNewWallet(const Request::Reply &reply)
{
    return reply.success && hasAddress(reply) && hasKey(reply);
}

// An answer that says "ok" and brings the members, but not of their form: asked again, the service
// would say the same.
bool malformedImport(const Request::Reply &reply, bool withKey)
{
    if (!reply.success || !hasText(reply, "address") || (withKey && !hasText(reply, "priv_key")))
        return false;
    return !hasAddress(reply) || (withKey && !hasKey(reply));
}

} // namespace

// The conversion managers belong to the window: a request still in flight when the window goes
// is taken down with it instead of outliving it unreleased.
void MainWindow::requestNewAddress()
{
    conversionManager = Request::send(
        Request::ServiceGet, QStringLiteral("getnewaddress"), {}, this, this,
        [this](const Request::Reply &reply) {
            if (!reply.readable) {
                repeatLater(this, offlineMark, reply, [this] { requestNewAddress(); });
                return;
            }
            // A refusal, or an "ok" without the wallet, would come again however often it were
            // asked: the user is told and chooses again.
            if (!hasNewWallet(reply)) {
                setupRefused(tr("Сервис не смог создать кошелек. Попробуйте еще раз позже."));
                return;
            }
            offlineMark.conversionEnded();
            const QString address = reply.document[QStringLiteral("address")].toString();
            const QString privateKey = reply.document[QStringLiteral("priv_key")].toString();
            // The service's copy of the key is the only other one: this row is the wallet.
            const WalletInsert stored = insertWallet(database, address, sealPrivateKey(privateKey, walletPassword),
                                                     passwordDigest(walletPassword));
            if (stored.outcome == WalletInsert::AlreadyThere) {
                walletMadeElsewhere();
                return;
            }
            walletAddress = address;
            // Unstored, the key would be lost at once: every later use reads it from the row.
            if (!stored)
                walletPrivateKey = privateKey;
            walletReady(bool(stored));
        });
}

void MainWindow::requestPrivToMnemonic(const QString &privateKey)
{
    conversionManager = Request::send(
        Request::ServicePost, QStringLiteral("privtomnemonic"),
        {{QStringLiteral("priv_key"), privateKey}}, this, this,
        [this, privateKey](const Request::Reply &reply) {
            if (refused(reply) || malformedImport(reply, false)) {
                setupRefused(tr(
                    "Сервис не принял приватный ключ. Проверьте, что он введен полностью."));
                return;
            }
            if (!reply.success || !hasText(reply, "address")) {
                repeatLater(this, offlineMark, reply,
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
            if (refused(reply) || malformedImport(reply, true)) {
                setupRefused(tr(
                    "Сервис не принял мнемоническую фразу. Проверьте слова и их порядок."));
                return;
            }
            if (!reply.success || !hasText(reply, "address") || !hasText(reply, "priv_key")) {
                repeatLater(this, offlineMark, reply,
                            [this, mnemonic] { requestMnemonicToPriv(mnemonic); });
                return;
            }
            offlineMark.conversionEnded();
            walletPrivateKey = reply.document[QStringLiteral("priv_key")].toString();
            walletAddress = reply.document[QStringLiteral("address")].toString();
            openPasswordPage();
        });
}

void MainWindow::setupRefused(const QString &message)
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
    const WalletInsert stored = insertWallet(database, walletAddress,
                                             sealPrivateKey(walletPrivateKey, walletPassword),
                                             passwordDigest(walletPassword));
    if (stored.outcome == WalletInsert::AlreadyThere) {
        walletMadeElsewhere();
        return;
    }
    walletReady(bool(stored));
}

void MainWindow::walletMadeElsewhere()
{
    // Another run of the program stored its wallet first: the file holds one wallet, and that one
    // is it. What this run made is dropped with the user told, and the stored wallet opens as at
    // any start, with its own password.
    walletAddress.clear();
    walletPrivateKey.clear();
    walletPassword.clear();
    pages.showMessage(tr("Пока создавался этот кошелек, другой запуск программы сохранил в файле %1 "
                         "свой кошелек %2. В файле может быть только один кошелек: открывается "
                         "сохраненный, введите его пароль. Этот кошелек не сохранен.")
                          .arg(QDir::toNativeSeparators(database.databaseName()), readWalletAddress(database)),
                      this, &MainWindow::openStoredWalletSlot);
}

void MainWindow::openStoredWalletSlot()
{
    walletAddress = readWalletAddress(database);
    openUnlockPage();
}

void MainWindow::walletReady(bool stored)
{
    walletOpen = true;
    ui->showSendButton->setEnabled(true);
    ui->showWalletButton->setEnabled(true);
    // For a new wallet the key exists nowhere else, so losing it without a word loses the funds.
    if (!stored)
        pages.showMessage(tr(
            "Не удалось сохранить кошелёк! Он будет доступен только до закрытия программы."));
    startAutoLock();
    reportWalletDataDamage();
    // A link that came during the first run opens now, unless a message covers the main page.
    mainPageShown();
}
