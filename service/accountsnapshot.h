#pragma once

#include <QList>
#include <QString>

// One row of the transfer history, as the wallet service reported it. Its texts are as reading left
// them: bounded, plain, one line each (service/plaintext.h).
struct TxRecord
{
    QString hash;
    QString dateText;
    QString value;   // signed amount in the smallest unit, or the NFT id for yrc721
    QString symbol;
    QString type;    // "MVK", "yrc20" or "yrc721"
    QString contract;   // of a token's transfer, when the service names it
    qint32 decimals = 0;
    qint64 timestamp = 0;   // seconds since 1970-01-01 UTC

    friend bool operator==(const TxRecord &a, const TxRecord &b)
    {
        return a.timestamp == b.timestamp && a.hash == b.hash && a.value == b.value
               && a.symbol == b.symbol && a.type == b.type && a.decimals == b.decimals
               && a.dateText == b.dateText;
    }
    friend bool operator!=(const TxRecord &a, const TxRecord &b) { return !(a == b); }
};

// One fungible token or NFT collection held by the wallet.
struct TokenRecord
{
    QString contract;
    QString symbol;
    double balance = 0;     // for sums and checks
    QString balanceText;    // the quantity as the service wrote it, for showing: "1005.25"
    QString type;           // "yrc20" or "yrc721"
    QString ownerAddress;
    QString description;

    friend bool operator==(const TokenRecord &a, const TokenRecord &b)
    {
        return a.contract == b.contract && a.symbol == b.symbol && a.balanceText == b.balanceText
               && a.balance == b.balance && a.type == b.type && a.ownerAddress == b.ownerAddress
               && a.description == b.description;
    }
    friend bool operator!=(const TokenRecord &a, const TokenRecord &b) { return !(a == b); }
};

// One NFT met in the transfer history.
struct NftRecord
{
    QString symbol;
    QString contract;
    QString tokenId;        // "-" in front for a send; empty when "value" is no usable id (nftTokenId)
    QString uri;
    QString name;
    QString dateText;
    qint64 timestamp = 0;

    friend bool operator==(const NftRecord &a, const NftRecord &b)
    {
        return a.timestamp == b.timestamp && a.tokenId == b.tokenId && a.contract == b.contract
               && a.symbol == b.symbol && a.uri == b.uri && a.name == b.name && a.dateText == b.dateText;
    }
    friend bool operator!=(const NftRecord &a, const NftRecord &b) { return !(a == b); }
};

// The wallet's picture of the account, rebuilt from every reply that differs from the last one.
struct AccountSnapshot
{
    QList<TxRecord> txList;
    QList<TokenRecord> tokenList;
    QList<NftRecord> nftList;
    double coinBalance = 0;     // in MVK, for sums and checks
    QString coinBalanceText;    // the balance as the service wrote it, for showing: "101234669.1"

    // Everything the wallet shows of the account is the same.
    friend bool operator==(const AccountSnapshot &a, const AccountSnapshot &b)
    {
        return a.coinBalance == b.coinBalance && a.coinBalanceText == b.coinBalanceText
               && a.tokenList == b.tokenList && a.txList == b.txList && a.nftList == b.nftList;
    }
    friend bool operator!=(const AccountSnapshot &a, const AccountSnapshot &b) { return !(a == b); }
};
