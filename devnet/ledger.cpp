/*
 * Works on a ledger kept in one SQLite file through a connection that belongs to the object, so
 * open() has to succeed before the other members that use the database. The four public methods
 * that change accounts (openAccount, fund, sendCoins and sendToken) each begin a transaction,
 * check, call private helpers and end in a commit or a rollback. The helpers neither begin nor end
 * one; they return false and leave the rollback to the method that called them. Balances and
 * ownership are stored as current values, and transfers is a separate history written in the same
 * transaction, so the two change together. The read methods run single statements and answer with
 * an empty or zero value when one fails.
 */
#include "ledger.h"

#include "keys.h"
#include "pictures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

#include <limits>

namespace {

// The text kept in the standard columns of tokens and transfers. standardOf must be able to read
// it back, and the SQL in holdings() and transfers() compares against the literal 'yrc721', so
// changing a name here means changing those too and breaks ledgers already written.
QString standardName(Ledger::Standard standard)
{
    switch (standard) {
    case Ledger::Standard::Coin:
        return QStringLiteral("MVK");
    case Ledger::Standard::Yrc20:
        return QStringLiteral("yrc20");
    case Ledger::Standard::Yrc721:
        return QStringLiteral("yrc721");
    }
    // Reached just by a value outside the enumerators. The null string it gives would be refused
    // by the NOT NULL standard columns.
    return {};
}

// Inverse of standardName for text read from the database.
Ledger::Standard standardOf(const QString &name)
{
    if (name == QLatin1String("yrc20"))
        return Ledger::Standard::Yrc20;
    if (name == QLatin1String("yrc721"))
        return Ledger::Standard::Yrc721;
    // Covers "MVK" and any text that is not one of the two token names, so an unknown standard
    // reads as the coin and raises no error.
    return Ledger::Standard::Coin;
}

// Contracts look like those of a real chain, 40 hex characters, and stay the same in every data dir.
QString demoContract(const char *symbol)
{
    // The first 20 of the digest's 32 bytes give the 40 hex characters. Changing the prefix or a
    // symbol gives a different contract, and open() would then add a second token row to an
    // existing ledger beside the old one.
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray("morvek-devnet/") + symbol, QCryptographicHash::Sha256)
            .left(20)
            .toHex());
}

struct DemoToken
{
    Ledger::Token token;
    qint64 welcome;   // units given with the welcome grant; NFTs are counted in welcomeNfts
};

// Given per yrc721 demo token, each NFT with its own id and its own transfer row.
constexpr int welcomeNfts = 3;

const QList<DemoToken> &demoTokens()
{
    // Built on the first call and shared afterwards. The order matters: open() inserts in this
    // order, seq follows it, and holdings() sorts by seq.
    static const QList<DemoToken> tokens = {
        {{demoContract("DGLD"), Ledger::Standard::Yrc20, QStringLiteral("DGLD"),
          QStringLiteral("Devnet Gold"),
          QStringLiteral("Учебный токен локальной сети с двумя знаками после запятой."), 2},
         100000},   // 1000.00
        {{demoContract("DUSD"), Ledger::Standard::Yrc20, QStringLiteral("DUSD"),
          QStringLiteral("Devnet Dollar"),
          QStringLiteral("Учебный токен локальной сети с шестью знаками после запятой."), 6},
         250000000},   // 250.000000
        {{demoContract("DPIX"), Ledger::Standard::Yrc721, QStringLiteral("DPIX"),
          QStringLiteral("Devnet Pixels"),
          QStringLiteral("Демонстрационная коллекция NFT локальной сети: картинки разной формы."), 0},
         0},
    };
    return tokens;
}

// Every statement goes through here, so a broken ledger says why on the console. The error text
// names the statement's failure, never the values bound to it.
bool run(QSqlQuery &query)
{
    if (query.exec())
        return true;
    qWarning().noquote() << "morvek-devnet: ledger statement failed:" << query.lastError().text();
    return false;
}

// Adds a signed change to a balance, refusing both a 64-bit overflow and a negative sum. With a
// balance of 500, a delta of -200 gives 300, while -501 gives -1 and is refused. On refusal
// *result keeps its former value, so callers must look at the return value before using it.
bool addWithinRange(qint64 balance, qint64 delta, qint64 *result)
{
    qint64 sum = 0;
    // The overflow test comes first because sum holds the wrapped value when the addition does not
    // fit, and its sign then says nothing.
    if (__builtin_add_overflow(balance, delta, &sum) || sum < 0)
        return false;
    *result = sum;
    return true;
}

}   // namespace

// Qt registers connections by name for the whole process, so the object's own address in hex goes
// into the name: two ledgers alive at once get separate connections. The file is not touched until
// open().
Ledger::Ledger(const QString &filePath)
    : connectionName(QStringLiteral("devnet-ledger-%1").arg(quintptr(this), 0, 16)), filePath(filePath)
{ }

Ledger::~Ledger()
{
    // Not valid when open() was never called; there is then no registered connection to remove.
    if (db.isValid()) {
        db.close();
        // removeDatabase expects that no QSqlDatabase handle still refers to the connection, so
        // the member is replaced by an empty one first. The queries are locals of the methods and
        // are gone by now.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

// May be run on a new or an existing file: the tables, indexes and demo tokens are added only
// where missing. On failure *error holds the database's text and the ledger is not to be used.
bool Ledger::open(QString *error)
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(filePath);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // WAL and a busy timeout let `fund` write while a server has the same file open.
    const QStringList schema = {
        QStringLiteral("PRAGMA journal_mode=WAL"),
        QStringLiteral("PRAGMA busy_timeout=5000"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS accounts (address TEXT PRIMARY KEY, "
                       "satoshi INTEGER NOT NULL DEFAULT 0, welcomed INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tokens (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "contract TEXT NOT NULL UNIQUE, standard TEXT NOT NULL, symbol TEXT NOT NULL, "
                       "name TEXT NOT NULL, description TEXT NOT NULL, decimals INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS holdings (address TEXT NOT NULL, contract TEXT NOT NULL, "
                       "units INTEGER NOT NULL, PRIMARY KEY (address, contract))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS nfts (contract TEXT NOT NULL, id INTEGER NOT NULL, "
                       "owner TEXT NOT NULL, cid TEXT NOT NULL UNIQUE, picture BLOB NOT NULL, "
                       "PRIMARY KEY (contract, id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS transfers (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "hash TEXT NOT NULL, time INTEGER NOT NULL, standard TEXT NOT NULL, "
                       "contract TEXT NOT NULL, sender TEXT NOT NULL, recipient TEXT NOT NULL, "
                       "amount INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS transfers_sender ON transfers (sender)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS transfers_recipient ON transfers (recipient)"),
        // Earlier versions kept the recent sends here to answer a repeated one with its first id.
        QStringLiteral("DROP TABLE IF EXISTS accepted_sends"),
    };
    // Runs in list order, since the indexes need the transfers table. The busy timeout belongs to
    // the connection, not the file, so it has to be set at each start. A failure here is handed to
    // the caller and not printed by run().
    for (const QString &sql : schema) {
        QSqlQuery query(db);
        if (!query.exec(sql)) {
            *error = query.lastError().text();
            return false;
        }
    }
    for (const DemoToken &demo : demoTokens()) {
        QSqlQuery query(db);
        // The UNIQUE contract turns a repeated insert into a no-op, so a restart adds no second
        // row. It also means that an edited name, description or decimals in demoTokens() does not
        // reach a ledger that already has the token.
        query.prepare(QStringLiteral("INSERT OR IGNORE INTO tokens (contract, standard, symbol, name, "
                                     "description, decimals) VALUES (?, ?, ?, ?, ?, ?)"));
        query.addBindValue(demo.token.contract);
        query.addBindValue(standardName(demo.token.standard));
        query.addBindValue(demo.token.symbol);
        query.addBindValue(demo.token.name);
        query.addBindValue(demo.token.description);
        query.addBindValue(demo.token.decimals);
        if (!run(query)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

// Derived from a fixed text, so it is the same in every data dir. The SHA-256 digest is 32 bytes,
// the size of a secret. Grants write this address as the sender without giving it an account or
// lowering a balance.
QString Ledger::genesisAddress()
{
    static const QString address = Keys::addressOf(
        QCryptographicHash::hash(QByteArrayLiteral("morvek-devnet genesis"), QCryptographicHash::Sha256));
    return address;
}

bool Ledger::knows(const QString &address)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM accounts WHERE address = ?"));
    query.addBindValue(address);
    // A failed statement also reads as an unknown address.
    return run(query) && query.next();
}

// Succeeds whether or not the row exists; an existing balance and welcomed flag stay as they are.
// A new row starts with both at 0 through the column defaults. addCoins needs the row, so this has
// to come before it for an address that may be new.
bool Ledger::createAccountIfMissing(const QString &address)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO accounts (address) VALUES (?)"));
    query.addBindValue(address);
    return run(query);
}

// Adds the history row and moves nothing; the caller changes the balance or owner in the same
// transaction.
bool Ledger::recordTransfer(const QString &hash, qint64 now, Standard standard, const QString &contract,
                            const QString &from, const QString &to, qint64 amount)
{
    QSqlQuery query(db);
    // Coin transfers pass a null QString as the contract, which Qt binds as SQL NULL. COALESCE
    // turns it into an empty text, as the column is NOT NULL.
    query.prepare(QStringLiteral("INSERT INTO transfers (hash, time, standard, contract, sender, recipient, "
                                 "amount) VALUES (?, ?, ?, COALESCE(?, ''), ?, ?, ?)"));
    query.addBindValue(hash);
    query.addBindValue(now);
    query.addBindValue(standardName(standard));
    query.addBindValue(contract);
    query.addBindValue(from);
    query.addBindValue(to);
    query.addBindValue(amount);
    return run(query);
}

// Reads the balance, computes in C++ and writes the result back, so the range check happens before
// anything is stored. The caller's transaction keeps the read and the write together. A negative
// delta debits.
bool Ledger::addCoins(const QString &address, qint64 delta)
{
    QSqlQuery read(db);
    read.prepare(QStringLiteral("SELECT satoshi FROM accounts WHERE address = ?"));
    read.addBindValue(address);
    // An address without an account fails here instead of being created.
    if (!run(read) || !read.next())
        return false;
    qint64 balance = 0;
    if (!addWithinRange(read.value(0).toLongLong(), delta, &balance))
        return false;
    QSqlQuery write(db);
    write.prepare(QStringLiteral("UPDATE accounts SET satoshi = ? WHERE address = ?"));
    write.addBindValue(balance);
    write.addBindValue(address);
    return run(write);
}

// The token counterpart of addCoins, with one difference: a missing row counts as 0 units, so a
// first credit needs no preparation. Debiting a missing row gives a negative sum and fails.
bool Ledger::addUnits(const QString &address, const QString &contract, qint64 delta)
{
    QSqlQuery read(db);
    read.prepare(QStringLiteral("SELECT units FROM holdings WHERE address = ? AND contract = ?"));
    read.addBindValue(address);
    read.addBindValue(contract);
    if (!run(read))
        return false;
    qint64 units = 0;
    if (!addWithinRange(read.next() ? read.value(0).toLongLong() : 0, delta, &units))
        return false;
    QSqlQuery write(db);
    // The primary key (address, contract) makes this an insert for a first credit and a
    // replacement afterwards. A holding spent down to 0 keeps its row; holdings() leaves it out.
    write.prepare(
        QStringLiteral("INSERT OR REPLACE INTO holdings (address, contract, units) VALUES (?, ?, ?)"));
    write.addBindValue(address);
    write.addBindValue(contract);
    write.addBindValue(units);
    return run(write);
}

// Creates the next NFT of a contract together with its picture and reports the id, which the
// caller records as the transfer's amount. It has to run inside the caller's transaction, which
// holds the id lookup and the insert together.
bool Ledger::mintNft(const QString &contract, const QString &owner, qint64 *id)
{
    QSqlQuery next(db);
    // MAX is NULL for a contract with no NFTs, so COALESCE makes the first id 1; with ids 1 to 3
    // present the next is 4.
    next.prepare(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM nfts WHERE contract = ?"));
    next.addBindValue(contract);
    if (!run(next) || !next.next())
        return false;
    *id = next.value(0).toLongLong();
    // The picture generator takes an int, so a larger id would be cut by the cast below and draw
    // another NFT's picture.
    if (*id > std::numeric_limits<int>::max())
        return false;
    const QByteArray png = Pictures::nftPicture(int(*id));
    if (png.isEmpty())
        return false;
    QSqlQuery insert(db);
    insert.prepare(
        QStringLiteral("INSERT INTO nfts (contract, id, owner, cid, picture) VALUES (?, ?, ?, ?, ?)"));
    insert.addBindValue(contract);
    insert.addBindValue(*id);
    insert.addBindValue(owner);
    // The identifier is computed from the PNG bytes and the cid column is UNIQUE, so two ids with
    // identical pictures cannot both be stored: the second insert fails and the grant with it.
    insert.addBindValue(Keys::contentId(png));
    insert.addBindValue(png);
    return run(insert);
}

// Expects an existing account and an open transaction. With the present demo tokens it writes six
// transfers: one of coins, two of yrc20 tokens and three NFTs. On an empty ledger the first
// account gets NFTs 1 to 3 and the second gets 4 to 6. The six rows share one time, so their order
// comes from seq. Any failed step returns false and leaves the rollback to openAccount.
bool Ledger::grantWelcome(const QString &address, qint64 now)
{
    const QString genesis = genesisAddress();
    if (!addCoins(address, welcomeCoins)
        || !recordTransfer(Keys::randomTxId(), now, Standard::Coin, QString(), genesis, address,
                           welcomeCoins))
        return false;
    for (const DemoToken &demo : demoTokens()) {
        const Token &token = demo.token;
        if (token.standard == Standard::Yrc20) {
            if (!addUnits(address, token.contract, demo.welcome)
                || !recordTransfer(Keys::randomTxId(), now, token.standard, token.contract, genesis, address,
                                   demo.welcome))
                return false;
            continue;
        }
        // demo.welcome is not used for a yrc721 token; each round mints one NFT and records its id
        // where a yrc20 transfer has its units.
        for (int i = 0; i < welcomeNfts; ++i) {
            qint64 id = 0;
            if (!mintNft(token.contract, address, &id)
                || !recordTransfer(Keys::randomTxId(), now, token.standard, token.contract, genesis, address,
                                   id))
                return false;
        }
    }
    // Set in the same transaction as the gifts, so an account cannot keep them without the mark,
    // or carry the mark without them.
    QSqlQuery mark(db);
    mark.prepare(QStringLiteral("UPDATE accounts SET welcomed = 1 WHERE address = ?"));
    mark.addBindValue(address);
    return run(mark);
}

// Calling it again for the same address is harmless to the balance: the account insert is ignored
// and the welcomed flag stops a second grant.
bool Ledger::openAccount(const QString &address, bool welcome)
{
    if (!db.transaction())
        return false;
    bool ok = createAccountIfMissing(address);
    if (ok && welcome) {
        QSqlQuery query(db);
        // The flag decides, not whether the row is new. An account first created by fund, by an
        // incoming transfer or with welcome false still has 0 here and can get the grant later.
        query.prepare(QStringLiteral("SELECT welcomed FROM accounts WHERE address = ?"));
        query.addBindValue(address);
        ok = run(query) && query.next();
        if (ok && query.value(0).toInt() == 0)
            ok = grantWelcome(address, QDateTime::currentSecsSinceEpoch());
    }
    // A failed step skips the commit, and a failed commit falls through as well, so both end in
    // the rollback.
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

// Last step of a send whose statements all succeeded. The transaction id is handed out only after
// the commit, so a caller does not learn an id that was not stored.
Ledger::SendResult Ledger::commitOrFail(const QString &txId)
{
    if (db.commit())
        return {Outcome::Accepted, txId, QString()};
    db.rollback();
    return {Outcome::Failed, QString(), QStringLiteral("the ledger could not be written")};
}

// Needs an open transaction. It undoes whatever the send has already written, so it can be called
// after a debit as well as before one.
Ledger::SendResult Ledger::refuse(const QString &reason)
{
    db.rollback();
    return {Outcome::Refused, QString(), reason};
}

// Raises the balance with no matching debit, so the total of coins grows. The sign of the amount
// is checked by the command line's fund, not here.
Ledger::SendResult Ledger::fund(const QString &address, qint64 satoshi)
{
    // Nothing has begun yet, so this returns directly instead of going through refuse().
    if (!db.transaction())
        return {Outcome::Failed, QString(), QStringLiteral("the ledger could not be written")};
    const QString txId = Keys::randomTxId();
    if (!createAccountIfMissing(address))
        return refuse(QStringLiteral("the account could not be opened"));
    if (!addCoins(address, satoshi))
        return refuse(QStringLiteral("the balance would overflow"));
    if (!recordTransfer(txId, QDateTime::currentSecsSinceEpoch(), Standard::Coin, QString(), genesisAddress(),
                        address, satoshi))
        return refuse(QStringLiteral("the transfer could not be recorded"));
    return commitOrFail(txId);
}

// Empty both for an unknown contract and for a failed statement. The contract in the result is the
// caller's own text, which the WHERE clause has just matched.
std::optional<Ledger::Token> Ledger::token(const QString &contract)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT standard, symbol, name, description, decimals FROM tokens "
                                 "WHERE contract = ?"));
    query.addBindValue(contract);
    if (!run(query) || !query.next())
        return std::nullopt;
    return Token{contract,
                 standardOf(query.value(0).toString()),
                 query.value(1).toString(),
                 query.value(2).toString(),
                 query.value(3).toString(),
                 query.value(4).toInt()};
}

// Gives 0 for an unknown address too; sendCoins asks knows() first to tell that apart from an
// empty account.
qint64 Ledger::coinBalance(const QString &address)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT satoshi FROM accounts WHERE address = ?"));
    query.addBindValue(address);
    return run(query) && query.next() ? query.value(0).toLongLong() : 0;
}

// Checks and changes share one transaction, so the balance that was tested is the one that gets
// debited.
Ledger::SendResult Ledger::sendCoins(const QString &from, const QString &to, qint64 satoshi)
{
    if (!db.transaction())
        return {Outcome::Failed, QString(), QStringLiteral("the ledger could not be written")};
    if (!knows(from))
        return refuse(QStringLiteral("the sending address has no account"));
    // The sign is tested first: a negative amount would pass the balance comparison and turn the
    // debit into a credit. It also keeps -satoshi below from overflowing.
    if (satoshi <= 0 || coinBalance(from) < satoshi)
        return refuse(QStringLiteral("the balance is too small"));
    const QString txId = Keys::randomTxId();
    // The order counts. The recipient's row must exist before addCoins can credit it, and the
    // second addCoins reads the balance afresh: sending 200 of 500 to oneself goes to 300 and back
    // to 500. Were both balances read beforehand, the credit would overwrite the debit.
    if (!createAccountIfMissing(to) || !addCoins(from, -satoshi) || !addCoins(to, satoshi)
        || !recordTransfer(txId, QDateTime::currentSecsSinceEpoch(), Standard::Coin, QString(), from, to,
                           satoshi))
        return refuse(QStringLiteral("the transfer could not be recorded"));
    return commitOrFail(txId);
}

QString Ledger::nftOwner(const QString &contract, qint64 id)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT owner FROM nfts WHERE contract = ? AND id = ?"));
    query.addBindValue(contract);
    query.addBindValue(id);
    return run(query) && query.next() ? query.value(0).toString() : QString();
}

// One entry for both token kinds; the standard stored for the contract decides whether the amount
// is a quantity or an NFT id. An amount of 5 moves five smallest units of a yrc20 token, but NFT
// number 5 of a yrc721 one.
Ledger::SendResult Ledger::sendToken(const QString &contract, const QString &from, const QString &to,
                                     qint64 amount)
{
    // Looked up before the transaction begins, so an unknown contract is refused without a
    // rollback.
    const std::optional<Token> found = token(contract);
    if (!found)
        return {Outcome::Refused, QString(), QStringLiteral("no token has that contract")};
    if (!db.transaction())
        return {Outcome::Failed, QString(), QStringLiteral("the ledger could not be written")};
    if (!knows(from))
        return refuse(QStringLiteral("the sending address has no account"));
    // Needed for both kinds: minted ids start at 1, and a negative quantity would move units the
    // wrong way.
    if (amount <= 0)
        return refuse(QStringLiteral("the amount must be positive"));
    const QString txId = Keys::randomTxId();
    if (found->standard == Standard::Yrc721) {
        // An NFT that does not exist has an empty owner and is refused with the same reason as one
        // owned by somebody else.
        if (nftOwner(contract, amount) != from)
            return refuse(QStringLiteral("the sender does not own that NFT"));
        QSqlQuery move(db);
        move.prepare(QStringLiteral("UPDATE nfts SET owner = ? WHERE contract = ? AND id = ?"));
        move.addBindValue(to);
        move.addBindValue(contract);
        move.addBindValue(amount);
        if (!run(move))
            return refuse(QStringLiteral("the transfer could not be recorded"));
    } else {
        QSqlQuery held(db);
        held.prepare(QStringLiteral("SELECT units FROM holdings WHERE address = ? AND contract = ?"));
        held.addBindValue(from);
        held.addBindValue(contract);
        // No row means nothing held. The tests stop at the first that applies, so the value is
        // read only when there is a row.
        if (!run(held) || !held.next() || held.value(0).toLongLong() < amount)
            return refuse(QStringLiteral("the token balance is too small"));
        // As with coins, the credit reads the holding after the debit is stored, so a transfer to
        // oneself leaves the units unchanged.
        if (!addUnits(from, contract, -amount) || !addUnits(to, contract, amount))
            return refuse(QStringLiteral("the transfer could not be recorded"));
    }
    // Holdings and NFTs do not depend on an account row, so it can be made this late. Without it
    // the recipient would own the token but be turned away by knows() when sending it on.
    if (!createAccountIfMissing(to)
        || !recordTransfer(txId, QDateTime::currentSecsSinceEpoch(), found->standard, contract, from, to,
                           amount))
        return refuse(QStringLiteral("the transfer could not be recorded"));
    return commitOrFail(txId);
}

QList<Ledger::Holding> Ledger::holdings(const QString &address)
{
    QSqlQuery query(db);
    // Starts from tokens, so each token gives one row with its amount in column 6: the number of
    // NFTs owned for yrc721, the stored units otherwise, and 0 where there is no holding. The
    // single bind below serves both uses of :address.
    query.prepare(QStringLiteral(
        "SELECT t.contract, t.standard, t.symbol, t.name, t.description, t.decimals, "
        "  CASE t.standard WHEN 'yrc721' "
        "    THEN (SELECT COUNT(*) FROM nfts n WHERE n.contract = t.contract AND n.owner = :address) "
        "    ELSE COALESCE((SELECT h.units FROM holdings h WHERE h.contract = t.contract "
        "                   AND h.address = :address), 0) END "
        "FROM tokens t ORDER BY t.seq"));
    query.bindValue(QStringLiteral(":address"), address);
    QList<Holding> list;
    if (!run(query))
        return list;
    while (query.next()) {
        const qint64 amount = query.value(6).toLongLong();
        // Drops tokens the address has not held and those it has spent completely.
        if (amount <= 0)
            continue;
        list.append({Token{query.value(0).toString(), standardOf(query.value(1).toString()),
                           query.value(2).toString(), query.value(3).toString(), query.value(4).toString(),
                           query.value(5).toInt()},
                     amount});
    }
    return list;
}

// Sorted by seq and not by time, since times are whole seconds and several transfers can share
// one.
QList<Ledger::Transfer> Ledger::transfers(const QString &address)
{
    QSqlQuery query(db);
    // The LEFT JOIN keeps coin and yrc20 rows, whose cid is NULL and becomes an empty pictureId.
    // For yrc721 the amount is the NFT id, and (contract, id) is the primary key of nfts, so the
    // join adds at most one match and does not repeat a transfer.
    query.prepare(QStringLiteral(
        "SELECT t.hash, t.time, t.standard, t.contract, t.sender, t.recipient, t.amount, n.cid "
        "FROM transfers t LEFT JOIN nfts n "
        "  ON t.standard = 'yrc721' AND n.contract = t.contract AND n.id = t.amount "
        "WHERE t.sender = :address OR t.recipient = :address ORDER BY t.seq DESC"));
    query.bindValue(QStringLiteral(":address"), address);
    QList<Transfer> list;
    if (!run(query))
        return list;
    while (query.next()) {
        list.append({query.value(0).toString(), query.value(1).toLongLong(),
                     standardOf(query.value(2).toString()), query.value(3).toString(),
                     query.value(4).toString(), query.value(5).toString(), query.value(6).toLongLong(),
                     query.value(7).toString()});
    }
    return list;
}

// The UNIQUE cid means at most one row can match, whichever contract the NFT belongs to. A failed
// statement looks the same as an unknown identifier.
QByteArray Ledger::picture(const QString &contentId)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT picture FROM nfts WHERE cid = ?"));
    query.addBindValue(contentId);
    return run(query) && query.next() ? query.value(0).toByteArray() : QByteArray();
}
