#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "service/conversion.h"
#include "service/digits.h"
#include "service/payment.h"
#include "service/request.h"
#include "service/retry.h"
#include "store/walletdatabase.h"

#include <QDir>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A conversion whose answer says nothing certain is asked again after the pause, for as long as it
// takes; the user sees the loading animation meanwhile. Only a request that failed on its way, or
// whose answer could not be read, tells that the service cannot be reached: the title says so once
// that has lasted. A window closed meanwhile takes the repetition with it.
void repeatLater(MainWindow *window, OfflineMark &mark, const Request::Reply &reply,
                 std::function<void()> repeat)
{
    if (!reply.readable)
        mark.conversionRepeating(reply.atProxy);
    Retry(Retry::unlimited).repeat(window, std::move(repeat));
}

QString text(const Request::Reply &reply, const char *member)
{
    return reply.document.object().value(QLatin1String(member)).toString();
}

// What the service gives as the wallet's address is stored and shown as its QR code at every start:
// it must be an address, as a recipient must, or it is no wallet.
bool hasAddress(const Request::Reply &reply)
{
    return Payment::isAddress(text(reply, "address"));
}

// A key goes back to the service with every send and is never shown cut: letters and digits of no
// more than a key's length, or it is no key.
bool hasKey(const Request::Reply &reply)
{
    constexpr qsizetype longestKey = 256;
    const QString key = text(reply, "priv_key");
    return !key.isEmpty() && key.size() <= longestKey
           && std::all_of(key.cbegin(), key.cend(), [](QChar c) {
                  return Digits::isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
              });
}

// An answer that brings the members, but not of their form, is no better than a refusal: asked
// again, the service would say the same.
Conversion::Outcome ofForm(Conversion::Outcome outcome, bool wellFormed)
{
    return outcome == Conversion::Outcome::Usable && !wellFormed ? Conversion::Outcome::Refused : outcome;
}

} // namespace

// The conversion managers belong to the window: a request still in flight when the window goes
// is taken down with it instead of outliving it unreleased.
void MainWindow::requestNewAddress()
{
    conversionManager = Request::send(
        Request::ServiceGet, QStringLiteral("getnewaddress"), {}, this, this,
        [this](const Request::Reply &reply) {
            switch (ofForm(Conversion::judge(reply, {"address", "priv_key"}), hasAddress(reply) && hasKey(reply))) {
            case Conversion::Outcome::Repeat:
                repeatLater(this, offlineMark, reply, [this] { requestNewAddress(); });
                return;
            case Conversion::Outcome::Refused:
                setupRefused(tr("Сервис не смог создать кошелек. Попробуйте еще раз позже."));
                return;
            case Conversion::Outcome::Usable:
                break;
            }
            offlineMark.conversionEnded();
            const QString address = text(reply, "address");
            const QString privateKey = text(reply, "priv_key");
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
            switch (ofForm(Conversion::judge(reply, {"address"}), hasAddress(reply))) {
            case Conversion::Outcome::Repeat:
                repeatLater(this, offlineMark, reply,
                            [this, privateKey] { requestPrivToMnemonic(privateKey); });
                return;
            case Conversion::Outcome::Refused:
                setupRefused(tr(
                    "Сервис не принял приватный ключ. Проверьте, что он введен полностью."));
                return;
            case Conversion::Outcome::Usable:
                break;
            }
            offlineMark.conversionEnded();
            // The key as the user typed it is the wallet's key; the reply's phrase is not needed here.
            walletPrivateKey = privateKey;
            walletAddress = text(reply, "address");
            importPrivateKey.clear();
            openPasswordPage();
        });
}

void MainWindow::requestMnemonicToPriv(const QString &mnemonic)
{
    conversionManager = Request::send(
        Request::ServicePost, QStringLiteral("mnemonictopriv"),
        {{QStringLiteral("mnemonic"), mnemonic}}, this, this,
        [this, mnemonic](const Request::Reply &reply) {
            switch (ofForm(Conversion::judge(reply, {"address", "priv_key"}), hasAddress(reply) && hasKey(reply))) {
            case Conversion::Outcome::Repeat:
                repeatLater(this, offlineMark, reply,
                            [this, mnemonic] { requestMnemonicToPriv(mnemonic); });
                return;
            case Conversion::Outcome::Refused:
                setupRefused(tr(
                    "Сервис не принял мнемоническую фразу. Проверьте слова и их порядок."));
                return;
            case Conversion::Outcome::Usable:
                break;
            }
            offlineMark.conversionEnded();
            walletPrivateKey = text(reply, "priv_key");
            walletAddress = text(reply, "address");
            importMnemonic.clear();
            openPasswordPage();
        });
}

void MainWindow::setupRefused(const QString &message)
{
    offlineMark.conversionEnded();
    // What was refused stays in importMnemonic or importPrivateKey: the fresh page gives it back in
    // its field, to be corrected rather than typed again.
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
    // Stored, the key is unsealed from the row by each page that needs it; unstored, this is its
    // only copy for the run.
    if (stored)
        walletPrivateKey.clear();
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
