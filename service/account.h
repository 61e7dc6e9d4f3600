#pragma once

#include "service/accountsnapshot.h"

#include <QList>
#include <QObject>
#include <QString>

// What the wallet knows of its account: the last accepted snapshot, in one place. The window
// accepts each new one; the pages that show the account read it from here and follow accepted(),
// so none of them keeps a copy, and one that closes stops following by being destroyed.
class Account : public QObject
{
    Q_OBJECT

public:
    explicit Account(QObject *parent = nullptr);

    // False until the first snapshot is accepted: until then the balance is not known, which is
    // not the same as 0.
    bool isKnown() const { return m_known; }

    const AccountSnapshot &snapshot() const { return m_snapshot; }
    const QList<TxRecord> &transfers() const { return m_snapshot.txList; }
    const QList<TokenRecord> &tokens() const { return m_snapshot.tokenList; }
    const QList<NftRecord> &nfts() const { return m_snapshot.nftList; }

    // The token or collection of `contract` of the kind `type`; null when none is held.
    const TokenRecord *token(const QString &contract, const QString &type) const;
    // A token's balance as the pages show it: the digits the service sent (a record made without them
// shows its number in the shortest digits that read back as it).
QString shownBalance(const TokenRecord &token);

// The NFTs of `contract` still held after the transfers, oldest first (heldNfts).
    QList<NftRecord> heldNfts(const QString &contract) const;

    // Makes `snapshot` the account and tells the followers. Returns the snapshot it replaces, for
    // the caller to free where that costs the window nothing.
    AccountSnapshot accept(AccountSnapshot snapshot);

signals:
    // A new snapshot was accepted; a refused or unchanged reply says nothing.
    void accepted();

private:
    friend struct MainWindowTestAccess;

    AccountSnapshot m_snapshot;
    bool m_known = false;
};

// A token's balance as the pages show it: the digits the service sent (a record made without them
// shows its number in the shortest digits that read back as it).
QString shownBalance(const TokenRecord &token);

// The NFTs of `contract` still held after the transfers of `nftList`. The snapshot lists transfers,
// not holdings: replayed in time order, a receipt adds an NFT and a send takes the first one held
// with that id away again. Transfers of one second are replayed receipts first, then by id, then as
// listed, so the same history gives the same holdings in the same order whatever order the service
// lists it in.
QList<NftRecord> heldNfts(QList<NftRecord> nftList, const QString &contract);
