#pragma once

#include <QJsonDocument>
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
};

// One fungible token or NFT collection held by the wallet.
struct TokenRecord
{
    QString contract;
    QString symbol;
    double balance = 0;
    QString type;           // "yrc20" or "yrc721"
    QString ownerAddress;
    QString description;
};

// One NFT met in the transfer history.
struct NftRecord
{
    QString symbol;
    QString contract;
    qint64 tokenId = 0;     // negative for a send; 0 when "value" is no usable id (nftTokenId)
    QString uri;
    QString name;
    QString dateText;
    qint64 timestamp = 0;
};

// The main window's picture of the account, rebuilt from every reply that differs from the last one.
struct AccountSnapshot
{
    QList<TxRecord> txList;
    QList<TokenRecord> tokenList;
    QList<NftRecord> nftList;
    double coinBalance = 0;
    QJsonDocument lastReply;
    bool snapshotRequestPending = false;
    bool rateRequestPending = false;
};
