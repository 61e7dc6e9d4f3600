#ifndef MORVEK_DEVNET_LEDGER_H
#define MORVEK_DEVNET_LEDGER_H

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The chain state of the devnet in one SQLite file: accounts with their coin balance, the demo
// tokens and who holds how much of each, the demo NFTs with their pictures and owners, every transfer
// ever made, and the sends accepted lately. Every change is one SQL transaction, so a refused or
// failed send leaves nothing behind and a restart finds exactly what was committed.
//
// Amounts are integers in the smallest unit: satoshi for the coin, 10^-decimals for a yrc20 token;
// for a yrc721 token the amount of a transfer is the NFT's id.
class Ledger
{
public:
    static constexpr int coinDecimals = 8;
    static constexpr qint64 welcomeCoins = 100LL * 100000000;   // 100 MVK

    enum class Standard { Coin, Yrc20, Yrc721 };

    struct Token
    {
        QString contract;
        Standard standard = Standard::Yrc20;
        QString symbol;
        QString name;
        QString description;
        int decimals = 0;
    };

    struct Holding
    {
        Token token;
        qint64 amount = 0;   // units of a yrc20 token; the number of NFTs held of a yrc721 one
    };

    struct Transfer
    {
        QString hash;
        qint64 time = 0;
        Standard standard = Standard::Coin;
        QString contract;
        QString sender;
        QString recipient;
        qint64 amount = 0;
        QString pictureId;   // content identifier of the NFT's picture, yrc721 only
    };

    // Why a send was not recorded; Accepted when it was.
    enum class Outcome { Accepted, Refused, Failed };

    struct SendResult
    {
        Outcome outcome = Outcome::Failed;
        QString txId;
        QString reason;   // for a person reading the reply; never contains a key
    };

    explicit Ledger(const QString &filePath);
    ~Ledger();
    Ledger(const Ledger &) = delete;
    Ledger &operator=(const Ledger &) = delete;

    // Creates the file and the demo tokens when they are missing.
    bool open(QString *error);

    // The account the grants come from. It holds nothing: what it gives is created as it is given.
    static QString genesisAddress();

    bool knows(const QString &address);

    // Creates the account when it is new. With `welcome`, an account that never had the welcome grant
    // gets it now: 100 MVK, some of each demo yrc20 token and three fresh demo NFTs, each a transfer
    // from the genesis account.
    bool openAccount(const QString &address, bool welcome);

    // Credits coins from the genesis account, opening the account if needed.
    SendResult fund(const QString &address, qint64 satoshi);

    std::optional<Token> token(const QString &contract);

    SendResult sendCoins(const QString &from, const QString &to, qint64 satoshi);
    // `amount` in the token's smallest unit, or the NFT id for a yrc721 contract.
    SendResult sendToken(const QString &contract, const QString &from, const QString &to, qint64 amount);

    qint64 coinBalance(const QString &address);
    // Tokens held in a positive amount, yrc20 and yrc721 alike, in the order the tokens were made.
    QList<Holding> holdings(const QString &address);
    // Transfers in or out of the address, newest first. A transfer to oneself is listed once; it is
    // both an outgoing and an incoming one.
    QList<Transfer> transfers(const QString &address);
    // The NFT of a yrc721 contract and its owner; empty when it does not exist.
    QString nftOwner(const QString &contract, qint64 id);

    // PNG bytes of the NFT picture with that content identifier; empty when unknown.
    QByteArray picture(const QString &contentId);

private:
    bool createAccountIfMissing(const QString &address);
    bool grantWelcome(const QString &address, qint64 now);
    bool recordTransfer(const QString &hash, qint64 now, Standard standard, const QString &contract,
                        const QString &from, const QString &to, qint64 amount);
    bool addCoins(const QString &address, qint64 delta);
    bool addUnits(const QString &address, const QString &contract, qint64 delta);
    bool mintNft(const QString &contract, const QString &owner, qint64 *id);
    SendResult commitOrFail(const QString &txId);
    SendResult refuse(const QString &reason);

    QString connectionName;
    QString filePath;
    QSqlDatabase db;
};

#endif
