/*
 * Keeps the current account snapshot and works out which NFTs remain from its transfer list. A new
 * snapshot is swapped in before the signal goes out, so directly connected slots already read the
 * new state. The NFT replay filters and sorts its own copy, leaving the snapshot as it was.
 */
#include "service/account.h"

#include <QLocale>
#include <QStringView>

#include <algorithm>
#include <utility>

namespace {

bool nftReceived(const NftRecord &r)
{
    return !r.tokenId.startsWith(QLatin1Char('-'));
}

QStringView nftId(const NftRecord &r)
{
    return nftReceived(r) ? QStringView(r.tokenId) : QStringView(r.tokenId).mid(1);
}

} // namespace

Account::Account(QObject *parent)
    : QObject(parent)
{
}

// The pointer leads into the current snapshot, so it must not be kept across accept().
const TokenRecord *Account::token(const QString &contract, const QString &type) const
{
    for (const TokenRecord &token : m_snapshot.tokenList) {
        if (token.contract == contract && token.type == type)
            return &token;
    }
    return nullptr;
}

QList<NftRecord> Account::heldNfts(const QString &contract) const
{
    return ::heldNfts(m_snapshot.nftList, contract);
}

AccountSnapshot Account::accept(AccountSnapshot snapshot)
{
    std::swap(m_snapshot, snapshot);
    m_known = true;
    emit accepted();
    return snapshot;
}

QString shownBalance(const TokenRecord &token)
{
    if (!token.balanceText.isEmpty())
        return token.balanceText;
    // Adding 0.0 turns a negative zero into plain zero, which shows as 0 and not -0.
    return QString::number(token.balance + 0.0, 'f', QLocale::FloatingPointShortest);
}

QList<NftRecord> heldNfts(QList<NftRecord> nftList, const QString &contract)
{
    nftList.removeIf([&contract](const NftRecord &r) { return r.contract != contract; });
    // A longer id is a larger one: the ids have no leading zeros.
    const auto idLess = [](QStringView a, QStringView b) {
        // Puts 9 before 10, which plain text order would reverse.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    std::stable_sort(nftList.begin(), nftList.end(), [&idLess](const NftRecord &a, const NftRecord &b) {
        if (a.timestamp != b.timestamp)
            return a.timestamp < b.timestamp;
        // A send replayed before its receipt of the same second would find nothing to remove.
        if (nftReceived(a) != nftReceived(b))
            return nftReceived(a);
        return idLess(nftId(a), nftId(b));
    });
    QList<NftRecord> held;
    for (const NftRecord &r : std::as_const(nftList)) {
        // An empty id is no usable one and never matches.
        if (r.tokenId.isEmpty())
            continue;
        if (nftReceived(r)) {
            held.append(r);
            continue;
        }
        const auto k = std::find_if(held.begin(), held.end(),
                                    [&r](const NftRecord &h) { return nftId(h) == nftId(r); });
        // A send without a match changes nothing: 5, 7, -5, -9 leaves 7.
        if (k != held.end())
            held.erase(k);
    }
    return held;
}
