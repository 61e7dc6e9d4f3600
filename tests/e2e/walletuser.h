#pragma once

#include <QString>
#include <QStringList>

class MainWindow;
class Message;
class QTableView;
class QWidget;

// What a user does with the real main window, step by step, for the end-to-end stories. Each step
// waits for what the user would wait for, within a bound; a step that fails fails the calling test,
// which then checks QTest::currentTestFailed() (see E2E_STEP).
namespace WalletUser {

// The refresh interval the stories run with where they are about what a refresh brings, not about
// the five seconds between two.
constexpr int refreshMs = 200;
// Long enough for a refresh tick and its reply from the sanitized devnet on a busy machine, even at
// the users' five seconds.
constexpr int snapshotMs = 30000;
// One answer of the devnet to a page's request.
constexpr int answerMs = 20000;

// First run: a new wallet protected by `password`; returns once both action buttons are on.
void makeNewWallet(MainWindow &window, const QString &password);
// First run: an import, `choice` the radio button and `field` the text edit it opens; returns
// once both action buttons are on.
void importWallet(MainWindow &window, const QString &choice, const QString &field, const QString &typed,
                  const QString &password);
// The unlock page on top: types `password` and presses the button.
void unlock(MainWindow &window, const QString &password);

// The address the receive page shows; the page is opened and closed again.
void readShownAddress(MainWindow &window, QString *address);
// The main page's label texts once a snapshot with this balance has come.
void waitForBalance(MainWindow &window, const QString &balanceText);

// The history on the main page, row by row, newest first.
QStringList historyAmounts(MainWindow &window);
QStringList historyHashes(MainWindow &window);

// The message on a page's own stack, or null.
Message *messageOn(const QWidget *page);
// The text of the result message of a send page once it shows; the message is then closed with
// its button, which closes the send page too.
void closeResultMessage(QWidget *sendPage, QString *text);
// The same for a refusal, whose closing gives the form back instead.
void closeRefusalMessage(QWidget *sendPage, QString *text);

// A double click on the row of a shown table whose first column reads `text`.
void doubleClickRow(QTableView *view, const QString &text);

} // namespace WalletUser

// Runs a step and leaves the test function when the step failed.
#define E2E_STEP(step)                                                                             \
    do {                                                                                           \
        step;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)
