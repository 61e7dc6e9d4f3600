#pragma once

#include "app/autolock.h"
#include "app/incomingnotifier.h"
#include "app/offlinemark.h"
#include "app/pagestack.h"
#include "app/settingsnotice.h"
#include "app/transfernotes.h"
#include "service/account.h"
#include "service/paymentlink.h"
#include "service/request.h"
#include "service/snapshotreading.h"
#include "store/passwordchange.h"

#include <QByteArray>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class HistoryFilter;
class HistoryModel;
class QLabel;
struct PreparedSnapshot;
class QLabel;
class QMovie;
class Settings;
class SendPage;
class ShowSend;
class ShowSendToken;
class SnapshotPreparer;
class Tokens;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The password digest and the sealing of the private key. They touch no state of the window.
    static QString passwordDigest(const QString &password);
    static QString sealPrivateKey(const QString &privateKey, const QString &password);
    static QString unsealPrivateKey(const QString &sealedKey, const QString &password);

    // 10 to the power n; 1 for n of 0 or less.
    static double decimalScale(int n);

public slots:
    // A payment link from outside the window (the command line, a second start): opened on a send
    // page once the main page shows with the account, at once when it already does. One link
    // waits; a newer one takes its place.
    void openPaymentLink(const QString &text);
    // Another start on this wallet handed over `link`, or nothing: the window comes to the front.
    void activateFromOutside(const QString &link);

private slots:
    void clockTimerTickSlot();
    void clockTimerRangeTickSlot();
    void closePasswordEditSlot();
    void closeSendSlot();
    void on_showWalletButton_pressed();
    void on_showSendButton_pressed();
    void closePasswordUnblockSlot();
    void openSettingsSlot(QObject *sender);
    void openTokensSlot(QObject *sender);
    void errorPasswordEnteredSlot();
    void txRecordClickSlot();
    void closeTxShowSlot();
    void closeFirstRunSlot();
    void closeStartFailureSlot();
    void closeStartSettingsSlot();
    void closeStartPreferencesSlot();
    void settingsSavedSlot();
    void closeRefusalSlot();
    void openStoredWalletSlot();
    void saveHistorySlot();
    void openTokenLinkSlot(const PaymentLink::Link &link);
    // Ctrl+L, the settings page's lockButton and the auto-lock: the pages close, the secrets held
    // in memory go, and the unlock page covers the window until the password is typed again.
    void lockWallet();

private:
    // The main page is shown with the wallet open and its account known: what waited for that
    // happens now. Called whenever that may have become true; it checks for itself.
    void mainPageShown();
    // The coin send page, or a token's, given what the wallet knows.
    ShowSend *openSendPage();
    ShowSendToken *openTokenSendPage(const QString &contract);
    void openUnlockPage();
    void openPasswordPage();
    // What keeps the wallet from starting, told in the window (and on stderr, for a terminal start);
    // closing the message ends the run.
    void showStartFailure(const QString &text);
    // A first start whose wallet service is not set, or not usable: the message says which setting
    // and where, and offers the preferences page; closing it ends the run.
    void showStartSettingsProblem(const Request::SettingProblem &problem);
    void openFirstRunPage();
    QString storedPrivateKey();

    // Locking and what comes back at the unlock.
    void prepareLocking();
    void forgetSecrets();
    void closeLockedPages();
    void walletUnlocked();
    void startAutoLock();
    // The digest a typed password is checked against: the stored one, or, for a wallet whose row
    // could not be written, the one kept in memory.
    QString walletDigest();
    bool passwordMatches(const QString &password);
    PasswordChange::Result changePassword(const QString &current, const QString &next);
    // The figures of the main page as the amount mask wants them now.
    void showAmounts();
    // What the balance, its dollar value and the counter say before they are known.
    static QString unknownFigure();

    // Key and address conversions of the first run.
    void requestNewAddress();
    void requestPrivToMnemonic(const QString &privateKey);
    void requestMnemonicToPriv(const QString &mnemonic);
    void storeImportedWallet();
    // Storing found the wallet of another run already in the file.
    void walletMadeElsewhere();
    // The service said no to the new wallet, or to the phrase or key typed at first run: asking
    // again would only be refused again, so the user is told and gets an empty first-run page to
    // try once more.
    void setupRefused(const QString &message);
    // Both action buttons on; when the row could not be written the user is told the wallet lasts
    // only for this run.
    void walletReady(bool stored);
    // wallet-data.db found damaged: said once, as the wallet opens.
    void reportWalletDataDamage();

    // Periodic refresh of the main page.
    void startRefreshTimers();
    void prepareHistoryTable();
    // Shows `rows` in txTableView, in a model of their own; returns the rows it replaces.
    QList<HistoryRow> installHistory(QList<HistoryRow> rows);
    // The date column as wide as a date and its time, whatever the window's width.
    void keepDatesWhole();
    // The balance, its dollar value and the token counter of the account as it now is.
    void showAccount();
    // The history table's context menu and Ctrl+S on the main page.
    void prepareHistoryActions();
    void writeHistory(const QString &path);
    // «Сохранение истории: N %» under the table while a file is written.
    QLabel *exportProgressLabel = nullptr;
    // The search field and the choice of kind above the history, Ctrl+F, and the line that says
    // nothing matches.
    void prepareHistorySearch();
    void showWhetherNothingMatches();
    // The transfers the table shows, in its order.
    QList<TxRecord> shownTransfers() const;
    // The details page of `row`, with the keyboard in its note when `toNote`.
    void openTransaction(const HistoryRow &row, bool toNote);

    void requestSnapshot(const QString &address);
    void handleSnapshotReply(const Request::Reply &reply, const QString &address);
    void installSnapshot(PreparedSnapshot &prepared);
    // A reply that is not the account: the page keeps the last one, and the failure counts
    // towards the offline mark.
    void refuseSnapshot(bool historyTooLong, bool atProxy = false);
    void requestRate();
    void handleRateReply(const Request::Reply &reply);
    // The balance in dollars at the last good rate; without one, or when the product is no
    // number to show, dollarsLable keeps what it shows.
    void showDollarValue();

    friend struct MainWindowTestAccess;

    QSqlDatabase database;

    // The last accepted snapshot, which the pages showing the account follow.
    Account account;
    // The last accepted reply's body: equal bytes make the parse needless.
    QByteArray lastReplyBody;
    bool snapshotRequestPending = false;
    bool rateRequestPending = false;
    QMovie *loadingMovie = nullptr;
    // The model txTableView shows. The view owns neither it nor the selection model it makes for it,
    // so each rebuild deletes the pair it replaces; the last model goes with the window.
    std::unique_ptr<HistoryModel> historyModel;
    // The notes on transfers, and txTableView's own model over historyModel: the rows the search
    // and the kind let through. It stays for the run, so a new history keeps what the user chose.
    TransferNotes notes{this};
    HistoryFilter *historyFilter = nullptr;
    QLabel *nothingFoundLabel = nullptr;
    // The last note given to the file by the details page could not be written.
    bool noteNotKept = false;
    // Parses changed replies and builds their history away from the GUI thread; made with the
    // first reply.
    std::unique_ptr<SnapshotPreparer> snapshotPreparer;

    QString walletAddress;
    // Stored, or unlocked: until then no page that shows the account or sends from it opens.
    bool walletOpen = false;
    QString walletPrivateKey;
    QString walletPassword;
    QString importMnemonic;
    QString importPrivateKey;
    // What the password or unlock page on the stack accepted, handed over just before it closes;
    // its close handler takes it, since the page is already destroyed by then.
    QString acceptedPassword;

    // The managers of the latest conversion and snapshot requests. The request layer releases each
    // once its reply is handled, so they are watched, never owned: null once gone.
    QPointer<QNetworkAccessManager> conversionManager;
    QPointer<QNetworkAccessManager> snapshotManager;
    // A new wallet the service would not make sends the user back to the first run, from where the
    // password page starts the timers again.
    bool refreshTimersStarted = false;
    // The balance and its dollar value as figures, without their units.
    QString balanceFigure;
    QString dollarFigure;
    // The start-up notice's «Параметры» was pressed: the page opens as the notice goes.
    bool preferencesAtStart = false;
    // The service and proxy the offline mark judges; another one saved starts its count afresh.
    QString judgedService;
    QString judgedProxy;
    // The last bid price taken, in dollars per MVK; 0 before one.
    double dollarRate = 0;
    // The coin page that a token link closed, for the token page it opened in its place: its going
    // leaves the main page's «Отправить» off.
    bool sendPageReplaced = false;
    // A link from outside that waits for the main page.
    QString waitingLink;
    // The token list while it is open: one at a time.
    QPointer<Tokens> tokensPage;

    // Locked by the user or the auto-lock, until the right password is typed.
    bool locked = false;
    // The pages that were open when the wallet locked; they close once no send of theirs is still
    // waiting for its answer.
    QList<QPointer<QWidget>> pagesToClose;
    // What sends that ended while the wallet was locked said, told once it is unlocked.
    QStringList outcomesAfterUnlock;
    // A wallet whose row could not be written exists only in memory: while locked, its key is kept
    // sealed under its password, with the digest to check that password against.
    QString unstoredSealedKey;
    QString unstoredDigest;
    AutoLock autoLock{this};

    OfflineMark offlineMark{this};
    IncomingNotifier incomingNotifier{this, &account};

    Ui::MainWindow *ui = nullptr;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
    // After the stack it shows its messages on, so it stops listening before the stack goes.
    SettingsNotice settingsNotice{&pages};
};
