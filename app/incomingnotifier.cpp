#include "app/incomingnotifier.h"

#include "app/amountmask.h"
#include "service/account.h"
#include "service/decimalamount.h"
#include "service/plaintext.h"
#include "service/servicesettings.h"
#include "service/digits.h"
#include "service/snapshotreading.h"
#include "service/walletrules.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// A notification has one line's room for a symbol, and for an amount or the ids of a collection:
// the service may send a value of any number of digits.
constexpr int longestSymbol = 32;
constexpr int longestAmount = 64;
// Lines of sums in the body of a notification of several transfers, and NFT ids a line.
constexpr int mostBodyLines = 8;
constexpr int mostIdsALine = 5;

bool isNft(const TxRecord &tx)
{
    return WalletRules::tokenKind(tx.type) == WalletRules::TokenKind::Yrc721;
}

// Sent amounts are negative. A received NFT is any id; a received amount is more than nothing. A
// value of another form is no amount to tell of.
bool isIncoming(const TxRecord &tx)
{
    if (!Digits::only(tx.value))
        return false;
    if (isNft(tx))
        return true;
    for (const QChar c : tx.value) {
        if (c != QLatin1Char('0'))
            return true;
    }
    return false;
}

// A symbol is whatever the service says: one line, of bounded length.
QString shortSymbol(const QString &symbol)
{
    return oneLineText(symbol, longestSymbol);
}

QString nftText(const QString &symbol, const QString &ids)
{
    return QStringLiteral("NFT %1 ID: %2").arg(shortSymbol(symbol), oneLineText(ids, longestAmount));
}

QString amountText(const QString &digits, int decimals, const QString &symbol)
{
    return oneLineText(decimalAmount(digits, decimals).value_or(QString()), longestAmount) + QLatin1Char(' ')
           + shortSymbol(symbol);
}

IncomingNotifier::AttentionRequest &attentionRequest()
{
    static IncomingNotifier::AttentionRequest request;
    return request;
}

// The transfers of one coin or token, or of one NFT collection.
struct Group
{
    TxRecord first;
    QString sum;          // in the smallest unit
    QStringList ids;      // of an NFT collection
};

} // namespace

IncomingNotice IncomingNotice::describe(const QList<TxRecord> &incoming, bool withAmounts)
{
    IncomingNotice notice;
    if (!withAmounts) {
        notice.summary = incoming.size() == 1
                             ? QCoreApplication::translate("IncomingNotice", "Получен перевод")
                             : QCoreApplication::translate("IncomingNotice", "Получено переводов: %1").arg(incoming.size());
        return notice;
    }
    if (incoming.size() == 1) {
        const TxRecord &tx = incoming.first();
        notice.summary = QCoreApplication::translate("IncomingNotice", "Получено %1")
                             .arg(isNft(tx) ? nftText(unitText(tx), tx.value)
                                            : amountText(tx.value, tx.decimals, unitText(tx)));
        return notice;
    }
    notice.summary = QCoreApplication::translate("IncomingNotice", "Получено переводов: %1").arg(incoming.size());

    // The coin first, then the tokens in the order they came in.
    QList<Group> groups;
    const auto sameUnit = [](const TxRecord &a, const TxRecord &b) {
        return a.type == b.type && a.symbol == b.symbol && a.contract == b.contract
               && (isNft(a) || a.decimals == b.decimals);
    };
    for (const TxRecord &tx : incoming) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group &g) { return sameUnit(g.first, tx); });
        if (group == groups.end()) {
            const bool coin = tx.type == QLatin1String("MVK");
            group = groups.insert(coin ? groups.begin() : groups.end(), Group{tx, QStringLiteral("0"), {}});
        }
        if (isNft(tx))
            group->ids.append(tx.value);
        else
            group->sum = addDigitAmounts(group->sum, tx.value).value_or(group->sum);
    }

    QStringList lines;
    for (const Group &group : std::as_const(groups)) {
        if (lines.size() == mostBodyLines) {
            lines.append(QCoreApplication::translate("IncomingNotice", "и ещё: %1").arg(groups.size() - mostBodyLines));
            break;
        }
        if (isNft(group.first)) {
            QString ids = group.ids.mid(0, mostIdsALine).join(QStringLiteral(", "));
            if (group.ids.size() > mostIdsALine)
                ids += QStringLiteral(", …");
            lines.append(nftText(unitText(group.first), ids));
        } else {
            lines.append(amountText(group.sum, group.first.decimals, unitText(group.first)));
        }
    }
    notice.body = lines.join(QLatin1Char('\n'));
    return notice;
}

QString IncomingTracker::identity(const TxRecord &tx)
{
    const QChar gap = QLatin1Char('\n');
    QString key = tx.hash + gap + tx.type + gap + tx.contract + gap + tx.symbol;
    // One transfer may hand over several NFTs of a collection, each its own.
    if (isNft(tx))
        key += gap + tx.value;
    return key;
}

void IncomingTracker::remember(const QString &identity)
{
    if (m_told.contains(identity))
        return;
    m_told.insert(identity);
    m_toldOrder.append(identity);
    if (m_toldOrder.size() > rememberedTold)
        m_told.remove(m_toldOrder.takeFirst());
}

QList<TxRecord> IncomingTracker::accept(const QList<TxRecord> &txList)
{
    QList<TxRecord> news;
    if (!std::exchange(m_started, true)) {
        m_previous = txList;
        return news;
    }
    // Two snapshots end alike: what came in lies before the transfers both end with, which are
    // passed over with one comparison each and nothing made, however long the history.
    qsizetype current = txList.size();
    qsizetype previous = m_previous.size();
    const auto same = [](const TxRecord &a, const TxRecord &b) {
        return a.hash == b.hash && a.type == b.type && a.contract == b.contract && a.symbol == b.symbol
               && a.value == b.value;
    };
    while (current > 0 && previous > 0 && same(txList.at(current - 1), m_previous.at(previous - 1))) {
        --current;
        --previous;
    }
    QSet<QString> before;
    for (qsizetype i = 0; i < previous; ++i) {
        if (isIncoming(m_previous.at(i)))
            before.insert(identity(m_previous.at(i)));
    }
    QSet<QString> now;
    for (qsizetype i = 0; i < current; ++i) {
        const TxRecord &tx = txList.at(i);
        if (!isIncoming(tx))
            continue;
        const QString key = identity(tx);
        now.insert(key);
        if (before.contains(key) || m_told.contains(key))
            continue;
        news.append(tx);
        remember(key);
    }
    // Gone from the history for now: should it come back, it is no news.
    for (const QString &key : std::as_const(before)) {
        if (!now.contains(key))
            remember(key);
    }
    m_previous = txList;
    return news;
}

IncomingNotifier::IncomingNotifier(QWidget *window, const Account *account)
    : m_window(window)
{
    m_following = QObject::connect(account, &Account::accepted, window,
                                   [this, account] { snapshotAccepted(account->transfers()); });
}

IncomingNotifier::~IncomingNotifier()
{
    QObject::disconnect(m_following);
}

void IncomingNotifier::snapshotAccepted(const QList<TxRecord> &txList)
{
    // Followed also while switched off, so that switching it on tells of nothing that came before.
    const QList<TxRecord> news = m_tracker.accept(txList);
    if (news.isEmpty() || !ServiceSettings::load().notifyIncoming)
        return;
    sendDesktopNotification(IncomingNotice::describe(news, !AmountMask::hidden() && !m_locked));
    if (m_window->isActiveWindow())
        return;
    if (attentionRequest())
        attentionRequest()(m_window);
    else
        QApplication::alert(m_window);
}

void IncomingNotifier::setAttentionRequest(AttentionRequest request)
{
    attentionRequest() = std::move(request);
}

void IncomingNotifier::sendDesktopNotification(const IncomingNotice &notice)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("morvek-light")}};
    // Program name, the notification it replaces (none), icon, summary, body, actions (none),
    // hints, and how long it shows: the server's default. A server that announces body-markup reads
    // the texts as markup, one that does not shows them as they are: escaped, a symbol such as
    // "<img src=…>" is shown by the first and loads nothing, and "&", "<" and ">" are what any
    // server that reads markup shows for their entities.
    call << QStringLiteral("Morvek Light") << uint(0) << QStringLiteral("morvek-light")
         << escapedMarkup(notice.summary) << escapedMarkup(notice.body) << QStringList() << hints
         << qint32(-1);
    bus.send(call);
}
