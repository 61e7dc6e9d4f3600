/*
 * Answers HTTP requests from one ledger and one fixed rate, through three routes set up in the
 * constructor. A service call must first present the token; then its name picks a handler from a
 * table, its body is parsed into fields, and the handler turns them into a JSON reply. Handlers
 * lean on Keys for secrets, phrases and addresses, and on the ledger for balances, tokens and
 * transfers. Both kinds of send go through one shared function, which checks the parties before
 * money moves and maps the ledger's outcome to an HTTP status. The order book and the pictures are
 * answered without the token.
 */
#include "devnetserver.h"

#include "formbody.h"
#include "keys.h"
#include "ledger.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QUrlQuery>

#include <cmath>
#include <functional>
#include <optional>
#include <variant>

namespace {

using Status = QHttpServerResponse::StatusCode;

// Taken by value, so the status goes into a copy of its own and replaces a "status" the caller
// might have put there.
QHttpServerResponse ok(QJsonObject members)
{
    members.insert(QStringLiteral("status"), QStringLiteral("ok"));
    return QHttpServerResponse(members);
}

// "status" is what the wallet judges; the send pages also show "message" under their failure text.
QHttpServerResponse error(Status status, const QString &message)
{
    return QHttpServerResponse(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                                           {QStringLiteral("message"), message}},
                               status);
}

// Names the field in the message, so whoever calls by hand sees what to add.
QHttpServerResponse missingField(const QString &name)
{
    return error(Status::BadRequest, QStringLiteral("the field \"%1\" is missing").arg(name));
}

// Null when the key is malformed; otherwise the address it owns.
std::optional<QString> ownerOf(const QString &privateKey)
{
    QByteArray secret;
    if (!Keys::secretFromPrivateKey(privateKey, &secret))
        return std::nullopt;
    return Keys::addressOf(secret);
}

// A double holds whole numbers exactly up to 2^53 units, so this suits balances that are shown;
// transfers carry their amounts as integer text instead. Example: 2500000 units with 6 decimals
// give 2.5.
double scaled(qint64 units, int decimals)
{
    return double(units) / std::pow(10.0, decimals);
}

// Text rather than a JSON number, which would pass through a double and could round a large 64-bit
// amount. The sign tells the direction: 5 units sent are "-5", 5 received are "5".
QString signedValue(qint64 amount, bool outgoing)
{
    return QString::number(outgoing ? -amount : amount);
}

// What an NFT's "uri" holds: a JSON object written with apostrophes instead of quotation marks.
QString nftMetadata(const Ledger::Token &collection, qint64 id, const QString &contentId)
{
    // The first call fills %1 and %2 together, the second fills %3. A collection named Cats, id 7
    // and content id Q give {'ipfs_url': 'Q', 'name': 'Cats #7'}.
    return QStringLiteral("{'ipfs_url': '%1', 'name': '%2 #%3'}").arg(contentId, collection.name).arg(id);
}

}   // namespace

// The ledger is borrowed: the pointer is kept and not deleted here, so it has to outlive the
// server. The routes capture this, which holds because the HTTP server is a member and goes away
// with the object.
DevnetServer::DevnetServer(Ledger *ledger, const QString &apiToken, double rateBid, QObject *parent)
    : QObject(parent), ledger(ledger), apiToken(apiToken), rateBid(rateBid)
{
    // "<arg>" matches one path segment and arrives as the first parameter: /api/mvk/sendtoken
    // calls serviceCall with "sendtoken".
    server.route(QStringLiteral("/api/mvk/<arg>"),
                 [this](const QString &method, const QHttpServerRequest &request) {
                     return serviceCall(method, request);
                 });
    server.route(QStringLiteral("/orderbook"),
                 [this](const QHttpServerRequest &request) { return orderBook(request); });
    server.route(QStringLiteral("/ipfs/<arg>"),
                 [this](const QString &contentId, const QHttpServerRequest &request) {
                     return gateway(contentId, request);
                 });
}

// With port 0 the system picks a free port, and the return value is then how the caller learns it.
quint16 DevnetServer::listen(const QHostAddress &address, quint16 port)
{
    return server.listen(address, port);
}

// Header names are compared without regard to case, as HTTP asks. The first X-API-Token header
// decides; a second one is not looked at.
bool DevnetServer::tokenPresented(const QHttpServerRequest &request) const
{
    const QByteArray expected = apiToken.toLatin1();
    const auto headers = request.headers();
    for (const auto &header : headers) {
        if (header.first.compare("X-API-Token", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray &given = header.second;
        // The loop below reads both arrays with one index, so their sizes must agree before it
        // starts.
        if (given.size() != expected.size())
            return false;
        // Compared in full whatever the first difference, so the time taken tells nothing.
        char difference = 0;
        // XOR gives 0 for equal bytes and OR keeps each bit that was ever set. For "ab" against
        // "ac" the first pair leaves 0, the second sets 1, and the result stays non-zero.
        for (qsizetype i = 0; i < given.size(); ++i)
            difference = char(difference | (given.at(i) ^ expected.at(i)));
        return difference == 0;
    }
    return false;
}

// The order of the checks decides the answer: token (401), name (404), HTTP method (405), body
// size (413), form syntax (400), then the handler. A caller without the token therefore gets the
// same 401 whether or not the method exists.
QHttpServerResponse DevnetServer::serviceCall(const QString &method, const QHttpServerRequest &request)
{
    if (!tokenPresented(request))
        return QHttpServerResponse(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")}},
                                   Status::Unauthorized);
    // Kept out of the table below because it is a GET without fields, while the table's handlers
    // are POSTs that take a parsed form.
    if (method == QLatin1String("getnewaddress")) {
        if (request.method() != QHttpServerRequest::Method::Get)
            return error(Status::MethodNotAllowed, QStringLiteral("getnewaddress is a GET"));
        return getNewAddress();
    }

    using Handler = QHttpServerResponse (DevnetServer::*)(const Fields &);
    // Built once, on the first call that gets here. The entries are member pointers tied to no
    // instance, so the call at the end supplies this. A new POST method needs an entry here to be
    // reachable.
    static const QMap<QString, Handler> posts = {
        {QStringLiteral("mnemonictopriv"), &DevnetServer::mnemonicToPriv},
        {QStringLiteral("privtomnemonic"), &DevnetServer::privToMnemonic},
        {QStringLiteral("getaddressformobile"), &DevnetServer::getAddressForMobile},
        {QStringLiteral("sendtoaddress"), &DevnetServer::sendToAddress},
        {QStringLiteral("sendtoken"), &DevnetServer::sendToken},
    };
    // Must come before posts.value(): for an unknown name that would return a null member pointer,
    // and calling it is undefined.
    if (!posts.contains(method))
        return error(Status::NotFound, QStringLiteral("no such method"));
    if (request.method() != QHttpServerRequest::Method::Post)
        return error(Status::MethodNotAllowed, QStringLiteral("%1 is a POST").arg(method));
    const QByteArray body = request.body();
    // Checked before parsing, so an oversized body is not split and decoded. Exactly 65536 bytes
    // still pass; 65537 are refused.
    if (body.size() > maxBodySize)
        return error(Status::PayloadTooLarge, QStringLiteral("the body is too large"));
    Fields fields;
    if (!FormBody::parse(body, &fields))
        return error(Status::BadRequest, QStringLiteral("the body is not a form"));
    return (this->*posts.value(method))(fields);
}

// The account is opened before the key is handed out: if the ledger fails, the caller gets a 500
// and no key, rather than an address the ledger has no record of.
QHttpServerResponse DevnetServer::getNewAddress()
{
    const QByteArray secret = Keys::randomSecret();
    const QString address = Keys::addressOf(secret);
    if (!ledger->openAccount(address, true))
        return error(Status::InternalServerError, QStringLiteral("the ledger could not be written"));
    return ok(
        {{QStringLiteral("address"), address}, {QStringLiteral("priv_key"), Keys::privateKeyText(secret)}});
}

// The phrase encodes the secret itself, so nothing has to be looked up: a valid phrase this ledger
// has not met works too, and gets its account opened. Sending the same phrase twice calls
// openAccount twice with the same address.
QHttpServerResponse DevnetServer::mnemonicToPriv(const Fields &fields)
{
    if (!fields.contains(QStringLiteral("mnemonic")))
        return missingField(QStringLiteral("mnemonic"));
    QByteArray secret;
    if (!Keys::secretFromMnemonic(fields.value(QStringLiteral("mnemonic")), &secret))
        return error(Status::BadRequest,
                     QStringLiteral("the phrase is not 24 words of the list with a valid checksum"));
    const QString address = Keys::addressOf(secret);
    if (!ledger->openAccount(address, true))
        return error(Status::InternalServerError, QStringLiteral("the ledger could not be written"));
    return ok(
        {{QStringLiteral("priv_key"), Keys::privateKeyText(secret)}, {QStringLiteral("address"), address}});
}

// The inverse of mnemonicToPriv: the phrase returned here leads back to the same key and address.
// It opens the account as well, so importing by key or by phrase leaves the ledger in the same
// state.
QHttpServerResponse DevnetServer::privToMnemonic(const Fields &fields)
{
    if (!fields.contains(QStringLiteral("priv_key")))
        return missingField(QStringLiteral("priv_key"));
    QByteArray secret;
    if (!Keys::secretFromPrivateKey(fields.value(QStringLiteral("priv_key")), &secret))
        return error(Status::BadRequest, QStringLiteral("the private key is malformed"));
    const QString address = Keys::addressOf(secret);
    if (!ledger->openAccount(address, true))
        return error(Status::InternalServerError, QStringLiteral("the ledger could not be written"));
    return ok({{QStringLiteral("address"), address}, {QStringLiteral("mnemonic"), Keys::mnemonicOf(secret)}});
}

// Gathers a wallet's whole view in one reply: token holdings split by standard, the history split
// into coin and token transfers, and the coin balance. Balances are scaled to decimal numbers,
// while history values stay in the smallest unit.
QHttpServerResponse DevnetServer::getAddressForMobile(const Fields &fields)
{
    if (!fields.contains(QStringLiteral("address")))
        return missingField(QStringLiteral("address"));
    const QString address = fields.value(QStringLiteral("address"));
    // A malformed address and a well-formed one the ledger does not know get the same 404; the
    // shape is tested first, so the ledger is not asked about malformed text.
    if (!Keys::isAddress(address) || !ledger->knows(address))
        return error(Status::NotFound, QStringLiteral("the address is unknown"));

    QJsonArray yrc20;
    QJsonArray yrc721;
    const QList<Ledger::Holding> holdings = ledger->holdings(address);
    for (const Ledger::Holding &holding : holdings) {
        const Ledger::Token &token = holding.token;
        // The standard picks both the array and the meaning of the balance: a yrc20 amount is
        // divided by its decimals, a yrc721 amount is passed on as the plain number it is.
        const bool fungible = token.standard == Ledger::Standard::Yrc20;
        (fungible ? yrc20 : yrc721)
            .append(QJsonObject{
                {QStringLiteral("contract"), token.contract},
                {QStringLiteral("symbol"), token.symbol},
                {QStringLiteral("balance"),
                 fungible ? scaled(holding.amount, token.decimals) : double(holding.amount)},
                {QStringLiteral("description"), token.description},
            });
    }

    QJsonArray txs;
    QJsonArray txsToken;
    // Tokens already looked up, by contract, so a long history of one token asks the ledger for it
    // once.
    QHash<QString, Ledger::Token> tokens;
    const QList<Ledger::Transfer> transfers = ledger->transfers(address);
    for (const Ledger::Transfer &transfer : transfers) {
        // Coin transfers have no token to look up. A token transfer whose contract the ledger
        // cannot resolve is left out of the history, since its symbol, type and decimals would be
        // unknown.
        if (transfer.standard != Ledger::Standard::Coin && !tokens.contains(transfer.contract)) {
            const std::optional<Ledger::Token> token = ledger->token(transfer.contract);
            if (!token)
                continue;
            tokens.insert(transfer.contract, *token);
        }
        // A transfer to oneself is both sides at once, and shows as both.
        for (const bool outgoing : {true, false}) {
            // Each pass covers one side and is skipped when the address is not on it. A plain
            // receipt gives one positive entry; 5 units sent to oneself give "-5" and then "5".
            if ((outgoing ? transfer.sender : transfer.recipient) != address)
                continue;
            QJsonObject entry{
                {QStringLiteral("timestamp"), transfer.time},
                {QStringLiteral("hash"), transfer.hash},
                {QStringLiteral("value"), signedValue(transfer.amount, outgoing)},
            };
            // A coin entry is complete with time, hash and value; the members added below belong
            // to token transfers.
            if (transfer.standard == Ledger::Standard::Coin) {
                txs.append(entry);
                continue;
            }
            // The lookup above has put this contract in the cache, so operator[] finds it and does
            // not insert an empty token.
            const Ledger::Token &token = tokens[transfer.contract];
            entry.insert(QStringLiteral("symbol"), token.symbol);
            if (token.standard == Ledger::Standard::Yrc20) {
                entry.insert(QStringLiteral("type"), QStringLiteral("yrc20"));
                // The value above is unscaled, so the reader needs the decimals to place the
                // point.
                entry.insert(QStringLiteral("decimals"), token.decimals);
            } else {
                entry.insert(QStringLiteral("type"), QStringLiteral("yrc721"));
                entry.insert(QStringLiteral("contract"), token.contract);
                // For an NFT the transfer's amount is its id. "value" shows it with the sign,
                // "-17" when id 17 was sent, while the metadata gets the bare 17.
                entry.insert(QStringLiteral("uri"), nftMetadata(token, transfer.amount, transfer.pictureId));
                entry.insert(QStringLiteral("name"), token.name);
            }
            txsToken.append(entry);
        }
    }

    return ok({
        {QStringLiteral("balances"),
         QJsonObject{
             {QStringLiteral("balance"), scaled(ledger->coinBalance(address), Ledger::coinDecimals)},
             {QStringLiteral("tokens_yrc20"), yrc20},
             {QStringLiteral("tokens_yrc721"), yrc721},
         }},
        {QStringLiteral("transactions"),
         QJsonObject{{QStringLiteral("txs"), txs}, {QStringLiteral("txs_token"), txsToken}}},
    });
}

namespace {

// The checks both sends make before the ledger is asked: the key owns the sender, the recipient
// is an address that could have been issued. Empty when they pass.
std::optional<QHttpServerResponse> refuseParties(const QString &from, const QString &to,
                                                 const QString &privateKey)
{
    // The shape is enough for the sender: the next check compares it with an address derived from
    // the key, which a wrong checksum could not equal.
    if (!Keys::isAddress(from))
        return error(Status::BadRequest, QStringLiteral("the sending address is malformed"));
    // A malformed key gives an empty optional, which equals no string, so it is refused here with
    // the same 403 as a key of another address.
    if (ownerOf(privateKey) != from)
        return error(Status::Forbidden, QStringLiteral("the private key does not own the sending address"));
    if (!Keys::isAddress(to))
        return error(Status::BadRequest, QStringLiteral("the recipient address is malformed"));
    // A real chain takes no payment to an address that fails its checksum: one mistyped character
    // would otherwise open an account nobody holds the key to.
    if (!Keys::isCheckedAddress(to))
        return error(Status::BadRequest,
                     QStringLiteral("the recipient address fails its Base58Check decoding, version or checksum"));
    return std::nullopt;
}

// A transfer's own part of a send: it reads its amount and moves it, or answers why not.
using Outcome = std::variant<QHttpServerResponse, Ledger::SendResult>;
using Transfer = std::function<Outcome(const QString &from, const QString &to)>;

// What both sends share: every field is there; the key owns the sender and the recipient is a
// whole Base58Check address; then the transfer runs and its outcome becomes the reply. Like a chain,
// it pays every send it accepts: two identical sends are two payments, as a user who pays the same
// amount twice means them to be.
QHttpServerResponse send(const QHash<QString, QString> &fields, std::initializer_list<const char *> names,
                         const Transfer &transfer)
{
    // The order of the names decides which field is reported when several are missing: the first
    // one in the list.
    for (const char *name : names) {
        if (!fields.contains(QLatin1String(name)))
            return missingField(QLatin1String(name));
    }
    const QString from = fields.value(QStringLiteral("from_address"));
    const QString to = fields.value(QStringLiteral("to_address"));
    // An empty optional means the parties passed. The response is moved out because
    // QHttpServerResponse cannot be copied.
    if (auto refused = refuseParties(from, to, fields.value(QStringLiteral("priv_key"))))
        return std::move(*refused);

    // Runs after the party checks, so a transfer can take the key as matching the sender and the
    // recipient's checksum as verified.
    auto outcome = transfer(from, to);
    // Set when the transfer turned the request down itself, for a bad amount or an unknown
    // contract, without asking the ledger to move anything.
    if (auto *refused = std::get_if<QHttpServerResponse>(&outcome))
        return std::move(*refused);
    const Ledger::SendResult &result = std::get<Ledger::SendResult>(outcome);
    // Failed is answered as the server's trouble (500), Refused as the request's (400). Both pass
    // on the ledger's reason as the message.
    if (result.outcome == Ledger::Outcome::Failed)
        return error(Status::InternalServerError, result.reason);
    if (result.outcome == Ledger::Outcome::Refused)
        return error(Status::BadRequest, result.reason);
    return ok({{QStringLiteral("tx_id"), result.txId}});
}

}   // namespace

// The lambda holds fields by reference, which is fine because send() calls it before returning and
// does not keep it.
QHttpServerResponse DevnetServer::sendToAddress(const Fields &fields)
{
    return send(fields, {"from_address", "to_address", "amount", "priv_key"},
                [&](const QString &from, const QString &to) -> Outcome {
                    qint64 satoshi = 0;
                    // parseAmount accepts "0", so the test for a positive count is what refuses an
                    // empty payment.
                    if (!FormBody::parseAmount(fields.value(QStringLiteral("amount")), Ledger::coinDecimals,
                                               &satoshi)
                        || satoshi <= 0)
                        return error(Status::BadRequest,
                                     QStringLiteral("the amount is not a positive number of MVK"));
                    return ledger->sendCoins(from, to, satoshi);
                });
}

// The contract is looked up inside the lambda, after the shared checks, so a wrong key is reported
// before an unknown contract.
QHttpServerResponse DevnetServer::sendToken(const Fields &fields)
{
    return send(fields, {"contract", "from_address", "to_address", "amount_or_id", "priv_key"},
                [&](const QString &from, const QString &to) -> Outcome {
                    const std::optional<Ledger::Token> token
                        = ledger->token(fields.value(QStringLiteral("contract")));
                    if (!token)
                        return error(Status::BadRequest, QStringLiteral("no token has that contract"));
                    // An NFT id travels as a decimal number too ("17.000000"); it must be a whole one.
                    const bool nft = token->standard == Ledger::Standard::Yrc721;
                    qint64 amount = 0;
                    // With 0 decimals for an NFT, "17.000000" reads as 17 and "17.5" is refused. A
                    // yrc20 amount may use as many fraction digits as its token has: with 2
                    // decimals "1.5" is 150 units and "1.555" is refused.
                    if (!FormBody::parseAmount(fields.value(QStringLiteral("amount_or_id")),
                                               nft ? 0 : token->decimals, &amount)
                        || amount <= 0)
                        return error(Status::BadRequest,
                                     nft ? QStringLiteral("the NFT id is not a positive whole number")
                                         : QStringLiteral("the amount is not a positive number of %1 "
                                                          "with at most %2 decimals")
                                               .arg(token->symbol)
                                               .arg(token->decimals));
                    // One argument serves both standards: units for a yrc20 token, the id for an
                    // NFT.
                    return ledger->sendToken(token->contract, from, to, amount);
                });
}

QHttpServerResponse DevnetServer::orderBook(const QHttpServerRequest &request)
{
    if (request.method() != QHttpServerRequest::Method::Get)
        return error(Status::MethodNotAllowed, QStringLiteral("the order book is read with GET"));
    // Fully decoded, so "MVK%2FTUSDT" and "MVK/TUSDT" name the same pair.
    if (request.query().queryItemValue(QStringLiteral("pair"), QUrl::FullyDecoded)
        != QLatin1String("MVK/TUSDT"))
        return error(Status::NotFound, QStringLiteral("only the pair MVK/TUSDT is traded"));
    // The rate given at construction, unchanged between requests; this reply carries no "status"
    // member.
    return QHttpServerResponse(QJsonObject{{QStringLiteral("rate_bid"), rateBid}});
}

// Replies here are a picture or a bare HTTP status, without the JSON error body of the other
// routes.
QHttpServerResponse DevnetServer::gateway(const QString &contentId, const QHttpServerRequest &request)
{
    if (request.method() != QHttpServerRequest::Method::Get)
        return QHttpServerResponse(Status::MethodNotAllowed);
    // An empty array stands for a picture that is not there and becomes a 404.
    const QByteArray png = ledger->picture(contentId);
    if (png.isEmpty())
        return QHttpServerResponse(Status::NotFound);
    return QHttpServerResponse(QByteArrayLiteral("image/png"), png);
}
