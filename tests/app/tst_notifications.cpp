/*
 * Feeds hand-built service snapshots to a MainWindow and checks which desktop notifications arrive
 * on the session bus. The JSON helpers make single transfers, snapshot() wraps them, feed() hands
 * the result to the window, and told() collects what the recording service received. The first
 * snapshot a window takes is its baseline; incoming transfers that appear in later ones are news.
 * The recorder and its connection outlive single tests, so init() drains and resets them and
 * cleanup() undoes settings, mask and database. Where only the wording matters, tests call
 * IncomingNotice::describe() directly, without window or bus.
 */
#include "app/amountmask.h"
#include "app/incomingnotifier.h"
#include "app/mainwindow.h"
#include "service/servicesettings.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QTableView>

namespace {

// The recorder claims this name and exports itself at this path, so what the program sends to the
// desktop ends up with it.
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

// A desktop's notification service of the tests' own, on a connection of its own to the test's
// private session bus: it records every Notify, and answers it or, told so, never does.
class NotificationRecorder : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The arguments of one Notify call. Notify() fills it by position, so the fields have to stay
    // in the order of its parameters.
    struct Call
    {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    // Calls not yet collected; told() empties the list.
    QList<Call> calls;
    // When false, a call is still recorded and only its reply is withheld.
    bool answers = true;
    // Calls left without a reply. Nothing replies to them later; they are kept to be counted, and
    // init() drops them.
    QList<QDBusMessage> unanswered;

public slots:
    // The parameter types make up the D-Bus signature callers must match. The trailing
    // QDBusMessage is not part of it: Qt fills it in with the call being handled.
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout,
                const QDBusMessage &message)
    {
        calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        if (!answers) {
            // With a delayed reply Qt ignores the return value below, so the caller hears nothing.
            message.setDelayedReply(true);
            unanswered.append(message);
        }
        // The call is already in the list, so the first id is 1, not 0. Ids start over once told()
        // has emptied the list.
        return uint(calls.size());
    }

    // No markup support is announced here, yet the markup tests expect escaped text, so escaping
    // must not hang on this answer.
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

// The value is a string in the coin's smallest unit, with eight decimals: "150000000" is shown as
// 1.50000000. A minus sign marks an outgoing transfer.
QByteArray coin(qint64 timestamp, const QByteArray &hash, const QByteArray &value)
{
    return R"({"timestamp":)" + QByteArray::number(timestamp) + R"(,"hash":")" + hash + R"(","value":")"
           + value + R"("})";
}

// Here the decimals travel with the transfer: "5" with 2 decimals is shown as 0.05. The symbol is
// spliced in as it is, so a quote in it must come already escaped for JSON.
QByteArray token(qint64 timestamp, const QByteArray &hash, const QByteArray &value, const QByteArray &symbol,
                 int decimals)
{
    return R"({"timestamp":)" + QByteArray::number(timestamp) + R"(,"hash":")" + hash + R"(","value":")"
           + value + R"(","symbol":")" + symbol + R"(","type":"yrc20","decimals":)"
           + QByteArray::number(decimals) + "}";
}

// The value field carries the id of the NFT, and its sign still gives the direction: "-3" is
// number 3 given away.
QByteArray nft(qint64 timestamp, const QByteArray &hash, const QByteArray &id, const QByteArray &symbol)
{
    return R"({"timestamp":)" + QByteArray::number(timestamp) + R"(,"hash":")" + hash + R"(","value":")" + id
           + R"(","symbol":")" + symbol + R"(","type":"yrc721","contract":"c","uri":"u","name":"n"})";
}

// A yrc20 transfer of a token whose contract the service names.
QByteArray tokenOf(const QByteArray &contract, const QByteArray &value, const QByteArray &symbol)
{
    // The hash is "h" followed by the contract, so transfers of different contracts never share
    // one.
    return R"({"timestamp":2000,"hash":"h)" + contract + R"(","value":")" + value + R"(","symbol":")" + symbol
           + R"(","type":"yrc20","decimals":2,"contract":")" + contract + R"("})";
}

// A snapshot with these coin and token transfers; `balance` tells snapshots of the same
// transfers apart.
QByteArray snapshot(const QList<QByteArray> &txs, const QList<QByteArray> &tokens = {}, int balance = 1)
{
    // The balance is in whole coins, unlike the transfer values: 3 is shown as 3.00000000 MVK.
    return R"({"status":"ok","balances":{"balance":)" + QByteArray::number(balance)
           + R"(},"transactions":{"txs":[)" + txs.join(',') + R"(],"txs_token":[)" + tokens.join(',')
           + "]}}";
}

// What the account had when the wallet was opened: an incoming and an outgoing transfer.
const QByteArray opened = coin(1000, "old-in", "500000000");
const QByteArray openedOut = coin(900, "old-out", "-100000000");

} // namespace

// The desktop notification of incoming transfers, against a recording notification service.
class NotificationsTest : public QObject
{
    Q_OBJECT

private:
    NotificationRecorder recorder;
    // Only a placeholder, as QDBusConnection has no default constructor; initTestCase() puts the
    // real connection here.
    QDBusConnection recorderBus{QString()};

    // Enters where a service reply would: the body is judged as a ServicePost answer and the
    // result goes to the window's snapshot handler. Each feed counts as one refresh.
    static void feed(MainWindow &window, const QByteArray &body)
    {
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, body),
                                                  QStringLiteral("Z"));
    }

    // Never reset, so each marker has a summary of its own and a late one from an earlier call
    // cannot pass for the current one.
    int markers = 0;

    // The summaries (and bodies, after a "|") that reached the service since the last look, once
    // everything sent has: a marker goes after them on the same connection, and arrives last.
    QStringList told()
    {
        const QString marker = QStringLiteral("marker %1").arg(++markers);
        IncomingNotifier::sendDesktopNotification({marker, QString()});
        const auto arrived = [&] { return !recorder.calls.isEmpty() && recorder.calls.last().summary == marker; };
        // Waiting runs the event loop, without which the recorder, living in this thread, would
        // get no calls. On a timeout the returned text makes the caller's comparison fail and show
        // why.
        if (!QTest::qWaitFor(arrived))
            return {QStringLiteral("the marker did not arrive")};
        // The marker must count neither among the texts nor in seen.
        recorder.calls.removeLast();
        QStringList texts;
        for (const NotificationRecorder::Call &call : std::as_const(recorder.calls))
            texts << (call.body.isEmpty() ? call.summary : call.summary + QLatin1Char('|') + call.body);
        // Added to, not replaced, so seen covers the whole test. Emptying the recorder's list lets
        // a second told() in one test return only what came after the first.
        seen += recorder.calls;
        recorder.calls.clear();
        return texts;
    }

    // What told() has returned, call by call.
    QList<NotificationRecorder::Call> seen;

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "to be run on a session bus of its own");
        // A connection apart from the shared sessionBus() one, so that calls cross the bus as they
        // would to another program.
        recorderBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("recorder"));
        QVERIFY(recorderBus.isConnected());
        // The object is exported before the name is claimed: from the moment the name is owned a
        // call may come in, and it has to find the object.
        QVERIFY(recorderBus.registerObject(path, &recorder, QDBusConnection::ExportAllSlots));
        QVERIFY(recorderBus.registerService(service));
    }

    void init()
    {
        // Runs before each data row too, not just once per test function.
        recorder.answers = true;
        recorder.unanswered.clear();
        // One test gives the name up, and if it fails midway it does not take it back.
        if (!recorderBus.interface()->isServiceRegistered(service))
            QVERIFY(recorderBus.registerService(service));
        // Nothing of an earlier test is still on its way.
        told();
        // The drain above has moved leftovers into seen, where a test reading seen.first() would
        // take them for its own.
        seen.clear();
    }

    void cleanup()
    {
        // The mask is global; a test that fails before its own reset would otherwise hide the
        // amounts in the next one.
        AmountMask::setHidden(false);
        QFile::remove(ServiceSettings::filePath());
        // The test's window was a local and is gone by now, so the connection can be removed, and
        // only then the file it had open.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(TestEnvironment::instance()->documents() + "/wallets.db");
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("recorder"));
    }

    void oneNotificationARefreshForWhatCameIn_data()
    {
        QTest::addColumn<QList<QByteArray>>("snapshots");   // accepted in this order
        QTest::addColumn<QStringList>("notifications");

        // "in" is not told of although it is dated after the old transfer: whatever the first
        // snapshot holds is the baseline.
        QTest::newRow("first snapshot of the run")
            << QList<QByteArray>{snapshot({opened, coin(2000, "in", "150000000")})} << QStringList();
        QTest::newRow("one coin transfer")
            << QList<QByteArray>{snapshot({opened}), snapshot({coin(2000, "in", "150000000"), opened})}
            << QStringList{"Получено 1.50000000 MVK"};
        QTest::newRow("one token transfer")
            << QList<QByteArray>{snapshot({opened}), snapshot({opened}, {token(2000, "t", "5", "TK", 2)})}
            << QStringList{"Получено 0.05 TK"};
        QTest::newRow("one NFT")
            << QList<QByteArray>{snapshot({opened}), snapshot({opened}, {nft(2000, "n", "3", "DPIX")})}
            << QStringList{"Получено NFT DPIX ID: 3"};
        // The coins add up, 150000000 + 50000000 = 200000000, or 2.00000000 MVK. The summary
        // counts transfers, not lines: three transfers make two lines.
        QTest::newRow("three, summed by coin and token")
            << QList<QByteArray>{snapshot({opened}),
                                 snapshot({coin(2001, "a", "150000000"), coin(2002, "b", "50000000"), opened},
                                          {token(2003, "c", "1000000000000000000", "BIG", 18)})}
            << QStringList{"Получено переводов: 3|2.00000000 MVK\n1.000000000000000000 BIG"};
        // NFTs of one collection share a line that lists their ids. The coin leads even though it
        // has the earliest date of the three.
        QTest::newRow("NFTs listed by collection, the coin first")
            << QList<QByteArray>{snapshot({opened}),
                                 snapshot({opened, coin(2001, "a", "1")},
                                          {nft(2003, "n3", "3", "DPIX"), nft(2002, "n7", "7", "DPIX")})}
            << QStringList{"Получено переводов: 3|0.00000001 MVK\nNFT DPIX ID: 3, 7"};
        // Incoming means a value above zero: the zero token transfer is left out along with the
        // two negative ones.
        QTest::newRow("outgoing ones")
            << QList<QByteArray>{snapshot({opened}),
                                 snapshot({coin(2000, "out", "-150000000"), opened},
                                          {nft(2001, "gave", "-3", "DPIX"), token(2002, "z", "0", "TK", 2)})}
            << QStringList();
        QTest::newRow("in and out: the incoming one only")
            << QList<QByteArray>{snapshot({opened}),
                                 snapshot({coin(2001, "in", "150000000"), coin(2000, "out", "-1"), opened})}
            << QStringList{"Получено 1.50000000 MVK"};
        // The last snapshot differs from the one before only in its balance, so it is a real
        // refresh with no new transfer in it.
        QTest::newRow("already told of, at the next refresh")
            << QList<QByteArray>{snapshot({opened}), snapshot({coin(2000, "in", "1"), opened}),
                                 snapshot({coin(2000, "in", "1"), opened}, {}, 2)}
            << QStringList{"Получено 0.00000001 MVK"};
        // Once told of, a transfer stays known to the window, even when a snapshot in between no
        // longer lists it.
        QTest::newRow("gone from the history and back")
            << QList<QByteArray>{snapshot({opened}), snapshot({coin(2000, "in", "1"), opened}),
                                 snapshot({opened}, {}, 2), snapshot({coin(2000, "in", "1"), opened}, {}, 3)}
            << QStringList{"Получено 0.00000001 MVK"};
        // Refreshes are not merged: two refreshes with one transfer each give two notifications,
        // not one summary of two.
        QTest::newRow("one a refresh")
            << QList<QByteArray>{snapshot({opened}), snapshot({coin(2000, "a", "1"), opened}),
                                 snapshot({coin(2001, "b", "2"), coin(2000, "a", "1"), opened})}
            << QStringList{"Получено 0.00000001 MVK", "Получено 0.00000002 MVK"};
        // A transfer is news for what it is, not for its date: one the service lists late, dated
        // before what the wallet showed, came in all the same.
        QTest::newRow("dated no later than what the wallet showed when it was opened")
            << QList<QByteArray>{snapshot({opened, openedOut}),
                                 snapshot({opened, coin(1000, "same second", "1"), coin(999, "late", "1"),
                                           openedOut})}
            << QStringList{"Получено переводов: 2|0.00000002 MVK"};
        // Guards against remembering only the newest date seen: after 253402300799, a transfer
        // dated 2000 would count as old and be lost.
        QTest::newRow("dated in the year 9999, then a new one")
            << QList<QByteArray>{snapshot({opened}), snapshot({coin(253402300799, "far", "1"), opened}),
                                 snapshot({coin(253402300799, "far", "1"), coin(2000, "next", "2"), opened})}
            << QStringList{"Получено 0.00000001 MVK", "Получено 0.00000002 MVK"};
        QTest::newRow("dated in the year 9999 when the wallet was opened, then a new one")
            << QList<QByteArray>{snapshot({coin(253402300799, "far", "1"), opened}),
                                 snapshot({coin(253402300799, "far", "1"), coin(2000, "next", "2"), opened})}
            << QStringList{"Получено 0.00000002 MVK"};
        // A hash alone does not identify a transfer. One transaction can bring both coin and
        // token, and both count.
        QTest::newRow("one hash, the coin and a token")
            << QList<QByteArray>{snapshot({opened}),
                                 snapshot({coin(2000, "both", "1"), opened}, {token(2000, "both", "5", "TK", 2)})}
            << QStringList{"Получено переводов: 2|0.00000001 MVK\n0.05 TK"};
        // A token that bears the coin's name gets the first six characters of its contract added,
        // so it cannot be taken for the coin. The amount is 1000 with 2 decimals, 10.00.
        QTest::newRow("a token named like the coin")
            << QList<QByteArray>{snapshot({opened}), snapshot({opened}, {tokenOf("c0ffee42", "1000", "MVK")})}
            << QStringList{"Получено 10.00 MVK (токен c0ffee…)"};
        // An empty first snapshot is a baseline as well, so even a transfer dated 1 is news after
        // it.
        QTest::newRow("an empty history first")
            << QList<QByteArray>{snapshot({}), snapshot({coin(1, "first", "1")})}
            << QStringList{"Получено 0.00000001 MVK"};
    }

    void oneNotificationARefreshForWhatCameIn()
    {
        QFETCH(QList<QByteArray>, snapshots);
        QFETCH(QStringList, notifications);
        MainWindow window;
        for (const QByteArray &body : snapshots)
            feed(window, body);
        // Collected once after all the snapshots, so the list also shows how many refreshes spoke
        // up and in which order.
        QCOMPARE(told(), notifications);
    }

    void amountsStayOffTheDesktop_data()
    {
        QTest::addColumn<bool>("locked");   // otherwise the amounts are hidden
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<QStringList>("notifications");
        // With amounts shown this would have a body of two lines. told() adds a bar whenever there
        // is a body, so the expected texts without one also prove the body empty.
        const QByteArray three = snapshot({coin(2001, "a", "150000000"), coin(2002, "b", "50000000"), opened},
                                          {token(2003, "c", "5", "TK", 2)});
        QTest::newRow("hidden, a coin") << false << snapshot({coin(2000, "in", "150000000"), opened})
                                        << QStringList{"Получен перевод"};
        QTest::newRow("hidden, an NFT") << false << snapshot({opened}, {nft(2000, "n", "3", "DPIX")})
                                        << QStringList{"Получен перевод"};
        QTest::newRow("hidden, three") << false << three << QStringList{"Получено переводов: 3"};
        QTest::newRow("locked, a coin") << true << snapshot({coin(2000, "in", "150000000"), opened})
                                        << QStringList{"Получен перевод"};
        QTest::newRow("locked, three") << true << three << QStringList{"Получено переводов: 3"};
    }

    // Hidden or locked, the desktop learns that something came, never how much or what.
    void amountsStayOffTheDesktop()
    {
        QFETCH(bool, locked);
        QFETCH(QByteArray, next);
        QFETCH(QStringList, notifications);
        MainWindow window;
        // The baseline goes in before hiding or locking, so that the next snapshot alone is
        // handled in that state.
        feed(window, snapshot({opened}));
        if (locked) {
            MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Z"), QStringLiteral("secret1"));
            MainWindowTestAccess::lockWallet(window);
        } else {
            AmountMask::setHidden(true);
        }
        feed(window, next);
        QCOMPARE(told(), notifications);
        AmountMask::setHidden(false);
    }

    void notificationNamesTheProgram()
    {
        MainWindow window;
        feed(window, snapshot({opened}));
        feed(window, snapshot({coin(2000, "in", "1"), opened}));
        // told() has to come first, since it is what fills seen.
        QCOMPARE(told().size(), 1);
        const NotificationRecorder::Call call = seen.first();
        QCOMPARE(call.appName, QStringLiteral("Morvek Light"));
        QCOMPARE(call.icon, QStringLiteral("morvek-light"));
        // Zero asks for a new notification instead of replacing one still on show.
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.actions, QStringList());
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("morvek-light"));
        // The server's own default.
        QCOMPARE(call.timeout, -1);
    }

    void switchedOffTellsNothing()
    {
        ServiceSettings settings;
        settings.notifyIncoming = false;
        TestService::writeSettingsFile(settings);
        MainWindow window;
        feed(window, snapshot({opened}));
        feed(window, snapshot({coin(2000, "in", "1"), opened}));
        QCOMPARE(told(), QStringList());

        // Switched on again: what came while it was off is old news.
        TestService::writeSettingsFile(ServiceSettings());
        // The same window goes on. It noted "in" as known while the setting was off, so only
        // "next", added by the second snapshot here, is told of.
        feed(window, snapshot({coin(2000, "in", "1"), opened}, {}, 2));
        feed(window, snapshot({coin(2001, "next", "2"), coin(2000, "in", "1"), opened}, {}, 3));
        QCOMPARE(told(), QStringList{"Получено 0.00000002 MVK"});
    }

    // A service that takes the call and never answers: the window goes on at once.
    void aSilentServiceHoldsNothingUp()
    {
        // Withholds the replies only; the calls are recorded all the same, which is why told()
        // still works below.
        recorder.answers = false;
        MainWindow window;
        auto *balance = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
        feed(window, snapshot({opened}));
        // The clock starts after the baseline, which sends nothing, and covers just the two
        // refreshes that do.
        QElapsedTimer installing;
        installing.start();
        feed(window, snapshot({coin(2000, "in", "1"), opened}, {}, 2));
        feed(window, snapshot({coin(2001, "next", "2"), coin(2000, "in", "1"), opened}, {}, 3));
        // A call that waited for its answer would take the bus's 25 seconds each.
        QVERIFY2(installing.elapsed() < 10000, qPrintable(QString::number(installing.elapsed())));
        // The balance of the last snapshot: both refreshes went through to the window's labels.
        QCOMPARE(balance->text(), QStringLiteral("3.00000000 MVK"));
        QCOMPARE(told(), QStringList({"Получено 0.00000001 MVK", "Получено 0.00000002 MVK"}));
        // The two, and the marker.
        QCOMPARE(recorder.unanswered.size(), 3);
    }

    void noServiceOnTheBusLeavesTheProgramAsItWas()
    {
        QVERIFY(recorderBus.unregisterService(service));
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(service));
        MainWindow window;
        auto *balance = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
        auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        feed(window, snapshot({opened}));
        QElapsedTimer installing;
        installing.start();
        feed(window, snapshot({coin(2000, "in", "1"), opened}, {}, 2));
        feed(window, snapshot({coin(2001, "next", "2"), coin(2000, "in", "1"), opened}, {}, 3));
        QVERIFY2(installing.elapsed() < 10000, qPrintable(QString::number(installing.elapsed())));
        QCOMPARE(balance->text(), QStringLiteral("3.00000000 MVK"));
        QCOMPARE(view->model()->rowCount(), 3);
        // Read directly, because told() would wait for a marker that cannot arrive while nobody
        // owns the name.
        QCOMPARE(recorder.calls.size(), 0);

        // And once a service is there, the next transfer is told of.
        QVERIFY(recorderBus.registerService(service));
        // Only "third" is new. The two transfers that came while no service was there are not
        // announced afterwards.
        feed(window,
             snapshot({coin(2002, "third", "3"), coin(2001, "next", "2"), coin(2000, "in", "1"), opened}));
        QCOMPARE(told(), QStringList{"Получено 0.00000003 MVK"});
    }

    void attentionIsAskedOnlyWhileTheWindowIsNotActive_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active") << true;
        QTest::newRow("not active") << false;
    }

    void attentionIsAskedOnlyWhileTheWindowIsNotActive()
    {
        QFETCH(bool, active);
        QList<QWidget *> asked;
        // The handler is static and this one refers to a local list, so it has to be taken off
        // before that list goes out of scope.
        IncomingNotifier::setAttentionRequest([&asked](QWidget *window) { asked.append(window); });
        MainWindow window;
        // A second window to take the focus, so that the main one can be shown and yet not be
        // active.
        QWidget other;
        window.show();
        other.show();
        QWidget *activated = active ? static_cast<QWidget *>(&window) : &other;
        activated->activateWindow();
        // Activation is asynchronous; feeding earlier would test whichever window happened to be
        // active.
        QVERIFY(QTest::qWaitForWindowActive(activated));
        feed(window, snapshot({opened}));
        // Nothing new: nothing asked, whichever window is active.
        feed(window, snapshot({opened}, {}, 2));
        QCOMPARE(asked.size(), 0);
        feed(window, snapshot({coin(2000, "in", "1"), opened}));
        // Taken off before the comparisons below, as a failing one returns from the function at
        // once.
        IncomingNotifier::setAttentionRequest({});
        QCOMPARE(told().size(), 1);
        // The notification goes out in both cases. The request for attention comes once, for the
        // main window, and only when another window is active.
        QCOMPARE(asked, active ? QList<QWidget *>() : QList<QWidget *>{&window});
    }

    void aSymbolIsOneWholeLine_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("summary");
        // A run of white space becomes a single space: the "\r\n\t" before X leaves just one.
        QTest::newRow("line breaks and tabs")
            << QStringLiteral("GO\nLD\r\n\tX") << QStringLiteral("Получено 1 GO LD X");
        // The override character is dropped without a space in its place.
        QTest::newRow("a direction override")
            << QStringLiteral("GO\u202ELD") << QStringLiteral("Получено 1 GOLD");
        // In UTF-16 the thirty S take positions 0 to 29 and the emoji 30 and 31, 35 units with
        // "xyz". That is too long, and the cut drops both halves of the emoji instead of keeping a
        // lone one.
        QTest::newRow("cut before a character of two halves")
            << QString(30, QLatin1Char('S')) + QStringLiteral("\U0001F600xyz")
            << QStringLiteral("Получено 1 ") + QString(30, QLatin1Char('S')) + QChar(0x2026);
        // 29 + 2 = 31 units are within the limit, so nothing is cut and no ellipsis is added.
        QTest::newRow("a character of two halves that fits")
            << QString(29, QLatin1Char('S')) + QStringLiteral("\U0001F600")
            << QStringLiteral("Получено 1 ") + QString(29, QLatin1Char('S')) + QStringLiteral("\U0001F600");
    }

    void aSymbolIsOneWholeLine()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, summary);
        // The decimals are left at their default, with which a value of "1" is shown as a plain 1.
        TxRecord tx;
        tx.hash = QStringLiteral("in");
        tx.value = QStringLiteral("1");
        tx.symbol = symbol;
        tx.type = QStringLiteral("yrc20");
        QCOMPARE(IncomingNotice::describe({tx}).summary, summary);
    }

    // What reaches the notification server is escaped for the markup it may read: a server that
    // announces body-markup shows the characters, and loads no picture a symbol names.
    void markupIsEscapedInWhatIsSent_data()
    {
        QTest::addColumn<QByteArray>("symbol");    // as the service sends it, JSON escaped
        QTest::addColumn<QString>("summary");      // as it reaches the server
        QTest::addColumn<QString>("body");
        // The angle brackets are escaped and the quotes stay. The symbol has 30 characters and its
        // escaped form 36, more than a symbol may have uncut, so the length is limited before
        // escaping, never through the middle of an entity.
        QTest::newRow("a picture of a local file")
            << QByteArray(R"(<img src=\"file:///etc/passwd\">)")
            << QStringLiteral("Получено 0.05 &lt;img src=\"file:///etc/passwd\"&gt;") << QString();
        QTest::newRow("a link") << QByteArray(R"(<a href=\"e.example\">x</a>)")
                                << QStringLiteral("Получено 0.05 &lt;a href=\"e.example\"&gt;x&lt;/a&gt;")
                                << QString();
        // Text that already looks escaped is escaped again, so that a server reading markup shows
        // the symbol exactly as it was sent.
        QTest::newRow("an entity") << QByteArray("A&amp;B") << QStringLiteral("Получено 0.05 A&amp;amp;B") << QString();
    }

    void markupIsEscapedInWhatIsSent()
    {
        QFETCH(QByteArray, symbol);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        MainWindow window;
        feed(window, snapshot({opened}));
        feed(window, snapshot({opened}, {token(2000, "t", "5", symbol, 2)}));
        // Called to fill seen; its joined texts are not used, because summary and body are checked
        // apart.
        told();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().summary, summary);
        QCOMPARE(seen.first().body, body);
    }

    // Several transfers: the lines of the body are escaped too.
    void markupIsEscapedInTheBody()
    {
        MainWindow window;
        feed(window, snapshot({opened}));
        // Two transfers are needed here, since a single one is told of in the summary and has no
        // body.
        feed(window, snapshot({coin(2001, "a", "1"), opened}, {token(2000, "t", "5", "<b>B&amp;</b>", 2)}));
        told();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().body, QStringLiteral("0.00000001 MVK\n0.05 &lt;b&gt;B&amp;amp;&lt;/b&gt;"));
    }

    void longTextsAreBounded()
    {
        const QString symbol(1000, QLatin1Char('S'));
        QList<TxRecord> incoming;
        for (int i = 0; i < 40; ++i) {
            TxRecord tx;
            tx.hash = QString::number(i);
            tx.value = QStringLiteral("1");
            // The number comes after the thousand S, past the point where a symbol is cut. The
            // forty tokens must still count as different ones, or they would fall together into a
            // single line.
            tx.symbol = symbol + QString::number(i);
            tx.type = QStringLiteral("yrc20");
            incoming.append(tx);
        }
        const IncomingNotice notice = IncomingNotice::describe(incoming);
        QCOMPARE(notice.summary, QStringLiteral("Получено переводов: 40"));
        const QStringList lines = notice.body.split(QLatin1Char('\n'));
        // Eight tokens get a line each and the ninth line counts the others: 40 - 8 = 32.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.last(), QStringLiteral("и ещё: 32"));
        for (const QString &line : lines)
            QVERIFY(line.size() <= 40);
    }

    // A value of any number of digits makes a notification of one short line.
    void hugeValuesAreBounded_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        QTest::newRow("one amount") << QStringLiteral("yrc20") << 1;
        QTest::newRow("a sum of amounts") << QStringLiteral("yrc20") << 3;
        QTest::newRow("one NFT") << QStringLiteral("yrc721") << 1;
        QTest::newRow("NFTs of one collection") << QStringLiteral("yrc721") << 3;
    }

    void hugeValuesAreBounded()
    {
        QFETCH(QString, type);
        QFETCH(int, count);
        QList<TxRecord> incoming;
        for (int i = 0; i < count; ++i) {
            TxRecord tx;
            tx.hash = QString::number(i);
            // Far more digits than an integer type holds, so neither adding nor formatting may go
            // through one. In the yrc721 rows the same digits are an id.
            tx.value = QString(100000, QLatin1Char('9'));
            tx.symbol = QStringLiteral("GOLD");
            tx.type = type;
            tx.decimals = 18;
            incoming.append(tx);
        }
        const IncomingNotice notice = IncomingNotice::describe(incoming);
        // A single transfer is described in the summary, several in the body.
        const QString amounts = count == 1 ? notice.summary : notice.body;
        QVERIFY2(amounts.size() <= 120, qPrintable(QString::number(amounts.size())));
        // This holds for the sum as well: three such values make 2999…97, so nines still stand
        // before the ellipsis once the leading 2 is past.
        QVERIFY2(amounts.contains(QStringLiteral("99999") + QChar(0x2026)), qPrintable(amounts));
        // The digits are what gets shortened, not the whole line: the symbol survives even where
        // it follows the amount.
        QVERIFY(amounts.contains(QStringLiteral("GOLD")));
    }
};

// The .moc include below has to stay: the Q_OBJECT classes are defined in this .cpp, and their
// meta-object code is compiled in through it.
MORVEK_TEST_MAIN(NotificationsTest)
#include "tst_notifications.moc"
