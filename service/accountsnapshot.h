#pragma once

#include <QList>
#include <QString>

// One row of the transfer history, as the wallet service reported it.
struct TxRecord
{
    QString hash;
    QString dateText;
    QString value;   // signed amount in the smallest unit, or the NFT id for yrc721
    QString symbol;
    QString type;    // "MVK", "yrc20" or "yrc721"
    qint32 decimals = 0;
    qint64 timestamp = 0;   // seconds since 1970-01-01 UTC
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
};

// The wallet's picture of the account, rebuilt from every reply that differs from the last one.
struct AccountSnapshot
{
    QList<TxRecord> txList;
    QList<TokenRecord> tokenList;
    QList<NftRecord> nftList;
    double coinBalance = 0;     // in MVK, for sums and checks
    QString coinBalanceText;    // the balance as the service wrote it, for showing: "101234669.1"
};
