// The devnet as the wallet meets it: the built executable, started on a free loopback port with a
// data dir of its own, spoken to over real HTTP, and stopped by a signal.

#include "keys.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace {

// Limits each single wait, in milliseconds. A wait ends as soon as its event comes, so only a
// stuck process or request uses up the 30 seconds.
constexpr int waitMs = 30000;

// One running devnet process.
class Devnet
{
public:
    // Only keeps the path; the process runs once start() is called.
    explicit Devnet(const QString &dataDir) : dataDir(dataDir) { }
    // Ends the process with a signal while the QProcess still exists, whose own destructor would
    // kill it outright. After an earlier stop() there is nothing left to do.
    ~Devnet() { stop(); }

    // Empty when it is listening; otherwise what went wrong.
    QString start(const QStringList &extra = {})
    {
        // Port 0 lets the system pick a free port, so test runs side by side do not collide. The
        // real port is known only from the line the process prints.
        process.start(
            QStringLiteral(MORVEK_DEVNET_EXECUTABLE),
            QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir}
                + extra);
        if (!process.waitForStarted(waitMs))
            return QStringLiteral("the devnet did not start");
        QDeadlineTimer deadline(waitMs);
        // Output can arrive in pieces, so the loop goes on until a whole line is there. It also
        // ends when the process exits or the time is up, and then the match below fails and gives
        // the reason.
        while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired())
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        // Anchored at both ends, so a line with another host or with more text does not count as
        // ready. The first group is the address with its port but without a slash at the end.
        static const QRegularExpression ready(
            QStringLiteral("^listening on (http://127\\.0\\.0\\.1:(\\d+))$"));
        const QRegularExpressionMatch match = ready.match(line);
        if (!match.hasMatch())
            return QStringLiteral("no listening line but \"%1\"; stderr: %2").arg(line, errors());
        base = match.captured(1);
        // Read only after the listening line, so the devnet must have written its token by then.
        // If the file cannot be opened the token stays empty, and init() fails on its length.
        QFile tokenFile(QDir(dataDir).filePath(QStringLiteral("api-token")));
        if (tokenFile.open(QIODevice::ReadOnly))
            token = QString::fromLatin1(tokenFile.readAll()).trimmed();
        return QString();
    }

    // True when the process ended by itself with status 0 after the signal: a clean stop, and under
    // the sanitizers also no leak and no error report.
    bool stop(int signal = SIGTERM)
    {
        // A process that died in the middle of a test is found out here: a crash or a non-zero
        // status gives false. Calling stop() twice is fine, as the second call just judges the
        // same ending again.
        if (process.state() == QProcess::NotRunning)   // stopped before, or died on its own
            return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        ::kill(pid_t(process.processId()), signal);
        if (!process.waitForFinished(waitMs)) {
            // The process ignored the signal for the full wait. Killing it and waiting again keeps
            // it from outliving the test, but the stop counts as failed either way.
            process.kill();
            process.waitForFinished(waitMs);
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Reading empties the buffer, so a second call returns only what was written since the first.
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }

    QString dataDir;
    QProcess process;
    // Scheme, host and port as printed, empty before start() has succeeded. Paths are appended as
    // they are and therefore must begin with a slash.
    QString base;
    QString token;
};

// One HTTP answer, read in full. A status of 0 means that none came, and json is empty when the
// body is not a JSON object, as with a picture.
struct Reply
{
    int status = 0;
    QByteArray body;
    QJsonObject json;
    // Gives an empty string both for a missing member and for one that is not a string, so numbers
    // have to be read from json itself.
    QString member(const char *name) const { return json.value(QLatin1String(name)).toString(); }
    // Goes by the body, not by the HTTP status. A request that got no answer has no such member
    // and so does not count as refused.
    bool failed() const { return json.value(QLatin1String("status")) == QJsonValue(QStringLiteral("error")); }
};

// Both texts as the devnet issued them; they are empty if its reply lacked them.
struct Wallet
{
    QString address;
    QString key;
};

// Here the count leaves out the last word: 23 and "art" make the valid phrase of 24 words.
QString phraseOf(int zeros, const QString &last)
{
    QStringList words;
    for (int i = 0; i < zeros; ++i)
        words.append(QStringLiteral("abandon"));
    words.append(last);
    return words.join(QLatin1Char(' '));
}

// Compares names without regard to order. Held against setOf(), it shows a missing member as well
// as one too many.
QSet<QString> membersOf(const QJsonObject &object)
{
    const QStringList keys = object.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

QSet<QString> setOf(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(QLatin1String(name));
    return set;
}

}   // namespace

// QtTest calls init() before and cleanup() after each test, and for tests with a table around each
// row. So each case has its own process and its own empty ledger, and nothing it changes reaches
// the next one.
class TestDevnetService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void conversionsAreInverses();
    void invalidConversionIsRefused_data();
    void invalidConversionIsRefused();
    void tokenIsRequired_data();
    void tokenIsRequired();
    void senderCheckRefusesForeignKey();
    void snapshotHasExactlyTheMembersTheWalletReads();
    void unknownAddressHasNoSnapshot();
    void coinSendMovesBothBalances();
    void tokenSendMovesHoldings();
    void nftSendMovesOwnership();
    void badSendChangesNothing_data();
    void badSendChangesNothing();
    void hugeBodyIsRefusedAndServingGoesOn();
    void identicalSendsAreTwoTransfers_data();
    void identicalSendsAreTwoTransfers();
    void restartKeepsLedger();
    void welcomeGrantComesOncePerAddress();
    void fundCreditsAnAddress();
    void fundTakesTheDataOptionAnywhere_data();
    void fundTakesTheDataOptionAnywhere();
    void fundRefusesWhatIsNotAnAmount_data();
    void fundRefusesWhatIsNotAnAmount();
    void fundRefusesAnAddressFailingItsChecksum_data();
    void fundRefusesAnAddressFailingItsChecksum();
    void orderBookGivesTheRate();
    void gatewayAnswersUnknownContentWith404();
    void nonLoopbackHostIsRefused_data();
    void nonLoopbackHostIsRefused();
    void stopsCleanlyOnInterrupt();

private:
    // `token` is what X-API-Token carries: by default the devnet's own; a null array sends no header.
    Reply request(const QByteArray &verb, const QString &path, const QByteArray &body = QByteArray(),
                  const std::optional<QByteArray> &token = std::nullopt);
    // Posts a form to an API method with the devnet's own token.
    Reply call(const QString &method, const QByteArray &body);
    Wallet newWallet();
    QJsonObject snapshot(const QString &address);
    QString contract(const QString &symbol, const char *listName);
    QList<qint64> nftIds(const QString &address);
    // Starts a new process on the data dir of the old one, optionally with more arguments.
    bool restart(const QStringList &extra = {});
    // Runs the fund command to its end; {ADDRESS} and {DIR} in the arguments become the address
    // and the running devnet's data dir.
    struct Run
    {
        // Stays -1 when the command had to be killed or crashed, a value the tests take for
        // neither success nor refusal.
        int status = -1;
        QString out;
        QString err;
    };
    Run runFund(QStringList arguments, const QString &address);
    double balanceOf(const QString &address);

    // Declared before the devnet, and so destroyed after it: the process has ended by the time its
    // directory is removed.
    std::unique_ptr<QTemporaryDir> dataDir;
    std::unique_ptr<Devnet> devnet;
    // Shared by the tests. It holds no devnet address, as request() builds the full one each time
    // from the current process.
    QNetworkAccessManager network;
};

void TestDevnetService::init()
{
    // The machine's proxy settings must not send loopback traffic elsewhere.
    network.setProxy(QNetworkProxy::NoProxy);
    dataDir = std::make_unique<QTemporaryDir>();
    QVERIFY(dataDir->isValid());
    devnet = std::make_unique<Devnet>(dataDir->path());
    // Checked before anything else, so that a devnet that does not start is reported with its own
    // error output and not as a failed request later on.
    const QString problem = devnet->start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Proves that the token file was read. The prefix row of tokenIsRequired() also counts on this
    // length, as it cuts the token to 39 characters.
    QCOMPARE(devnet->token.size(), 40);
}

void TestDevnetService::cleanup()
{
    // Null if init() gave up before it made the devnet.
    if (devnet) {
        // Makes the clean ending part of each test: a crash or an error status fails it even if
        // its own checks passed. The output is fetched after the stop, so it includes what was
        // written on the way down.
        const bool clean = devnet->stop();
        QVERIFY2(clean, qPrintable(devnet->errors()));
    }
    // Lets go of the process object before the directory that the process was using.
    devnet.reset();
    dataDir.reset();
}

bool TestDevnetService::restart(const QStringList &extra)
{
    // The old process must be gone, and cleanly so, before another one opens the same ledger.
    if (!devnet->stop())
        return false;
    // A new object, as the address and the token have to be read again: the port is chosen afresh.
    // The requests that follow find it through the devnet member.
    devnet = std::make_unique<Devnet>(dataDir->path());
    return devnet->start(extra).isEmpty();
}

Reply TestDevnetService::request(const QByteArray &verb, const QString &path, const QByteArray &body,
                                 const std::optional<QByteArray> &token)
{
    QNetworkRequest request(QUrl(devnet->base + path));
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    // Three cases: nothing given sends the devnet's own token, a null array sends no header, and
    // an empty array that is not null sends the header with an empty value. That is why the next
    // line asks isNull() and not isEmpty().
    const QByteArray sent = token ? *token : devnet->token.toLatin1();
    if (!sent.isNull())
        request.setRawHeader("X-API-Token", sent);
    // Takes the verb as text, so GET and POST share this one path, and a GET may carry a body too.
    QNetworkReply *reply = network.sendCustomRequest(request, verb, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    Reply result;
    // The spy's wait runs the event loop, without which the reply would make no progress. Asking
    // isFinished() first avoids waiting for a signal that has already been sent.
    if (!reply->isFinished() && !finished.wait(waitMs)) {
        // Out of time: the caller gets the untouched result with status 0, which matches no status
        // the tests expect.
        reply->abort();
        reply->deleteLater();
        return result;
    }
    // An answer such as 403 counts as an error for QNetworkReply, but its status and body can
    // still be read. The error is therefore not asked for here, and the tests judge the status
    // themselves.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.json = QJsonDocument::fromJson(result.body).object();
    reply->deleteLater();
    return result;
}

// The body goes out as it is, without any encoding. Callers rely on that to send raw line breaks
// or their own percent signs.
Reply TestDevnetService::call(const QString &method, const QByteArray &body)
{
    return request("POST", QStringLiteral("/api/mvk/") + method, body);
}

// Each call makes another account. snapshotHasExactlyTheMembersTheWalletReads() pins down what it
// starts with: 100 coins, two tokens and three NFTs.
Wallet TestDevnetService::newWallet()
{
    const Reply reply = request("GET", QStringLiteral("/api/mvk/getnewaddress"));
    return {reply.member("address"), reply.member("priv_key")};
}

// Returns the JSON even when the request is refused, so two snapshots can be compared whole:
// balances, history and timestamps at once. An address needs no encoding, as it has only letters
// and digits.
QJsonObject TestDevnetService::snapshot(const QString &address)
{
    return call(QStringLiteral("getaddressformobile"), "address=" + address.toLatin1()).json;
}

// Finds a demo contract by its symbol in the holdings of a wallet made just for this, since new
// wallets hold the demo tokens. Gives an empty string if no entry matches.
QString TestDevnetService::contract(const QString &symbol, const char *listName)
{
    const QJsonObject balances = snapshot(newWallet().address).value(QLatin1String("balances")).toObject();
    for (const QJsonValue &entry : balances.value(QLatin1String(listName)).toArray()) {
        if (entry[QLatin1String("symbol")].toString() == symbol)
            return entry[QLatin1String("contract")].toString();
    }
    return QString();
}

// The NFTs an address holds, from its history as the wallet's gallery works them out.
QList<qint64> TestDevnetService::nftIds(const QString &address)
{
    QList<qint64> held;
    const QJsonArray transfers = snapshot(address)
                                     .value(QLatin1String("transactions"))
                                     .toObject()
                                     .value(QLatin1String("txs_token"))
                                     .toArray();
    // The history has the newest transfer first, so it is walked from the end. The order matters
    // when an NFT comes back: 5, -5, 5 leaves it held, while a removal handled before its arrival
    // would find nothing to remove.
    for (auto it = transfers.end(); it != transfers.begin();) {
        const QJsonObject transfer = (*--it).toObject();
        if (transfer.value(QLatin1String("type")).toString() != QLatin1String("yrc721"))
            continue;
        // The sign tells the direction: "17" is NFT 17 coming in, "-17" the same one going out. A
        // text that is no number gives 0, and then nothing is removed, because only positive ids
        // are in the list.
        const qint64 id = transfer.value(QLatin1String("value")).toString().toLongLong();
        if (id > 0)
            held.append(id);
        else
            held.removeOne(-id);
    }
    // Sorted, so that callers may pick by position without depending on the order of the history.
    std::sort(held.begin(), held.end());
    return held;
}

void TestDevnetService::conversionsAreInverses()
{
    const Wallet wallet = newWallet();
    QVERIFY(
        QRegularExpression(QStringLiteral("^(Z)[a-zA-HJ-NP-Z0-9]{33}$")).match(wallet.address).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^()[a-zA-HJ-NP-Z0-9]{52}$")).match(wallet.key).hasMatch());

    // Goes from key to phrase and then from that phrase back to the key. The address is compared
    // at both steps, which ties the two replies to the same secret.
    const Reply toPhrase = call(QStringLiteral("privtomnemonic"), "priv_key=" + wallet.key.toLatin1());
    QCOMPARE(toPhrase.member("status"), QStringLiteral("ok"));
    QCOMPARE(toPhrase.member("address"), wallet.address);
    const QString phrase = toPhrase.member("mnemonic");
    // 24 words are what 32 bytes of secret and their checksum need.
    QCOMPARE(phrase.split(QLatin1Char(' ')).size(), 24);

    const Reply toKey = call(QStringLiteral("mnemonictopriv"), "mnemonic=" + phrase.toUtf8());
    QCOMPARE(toKey.member("status"), QStringLiteral("ok"));
    QCOMPARE(toKey.member("priv_key"), wallet.key);
    QCOMPARE(toKey.member("address"), wallet.address);

    // As a person types it into the wallet, which sends it unencoded: a line break, a double blank.
    QString typed = phrase;
    // Changes the first gap to a line break and the last to two blanks. call() sends both raw, as
    // they would be typed.
    typed.replace(typed.indexOf(QLatin1Char(' ')), 1, QStringLiteral("\n"));
    typed.replace(typed.lastIndexOf(QLatin1Char(' ')), 1, QStringLiteral("  "));
    const Reply typedKey = call(QStringLiteral("mnemonictopriv"), "mnemonic=" + typed.toUtf8());
    QCOMPARE(typedKey.member("priv_key"), wallet.key);

    // What the wallet percent-encodes ("%" and the like) is decoded: the same phrase, one letter encoded.
    QByteArray encoded = phrase.toUtf8();
    // Replaces the first letter by its code: a phrase that begins with "abandon" would begin with
    // "%61bandon".
    encoded.replace(0, 1, "%" + encoded.left(1).toHex());
    QCOMPARE(call(QStringLiteral("mnemonictopriv"), "mnemonic=" + encoded).member("priv_key"), wallet.key);

    // As a form encoder (curl --data-urlencode, a browser) sends it: every space a "+".
    QByteArray formEncoded = phrase.toUtf8();
    // Enough as form encoding here, because a phrase holds only small letters and blanks.
    formEncoded.replace(' ', '+');
    QCOMPARE(call(QStringLiteral("mnemonictopriv"), "mnemonic=" + formEncoded).member("priv_key"), wallet.key);
}

void TestDevnetService::invalidConversionIsRefused_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");
    // Leaves the phrase unencoded, so a row that wants an escape such as %2B has to write it
    // itself.
    const auto mnemonic = [](const QString &phrase) {
        return "mnemonic=" + phrase.toUtf8();
    };
    // The helper counts the words before the last: 22 and one more make 23, 24 and one more make
    // 25.
    QTest::newRow("23 words") << QStringLiteral("mnemonictopriv")
                              << mnemonic(phraseOf(22, QStringLiteral("art")));
    QTest::newRow("25 words") << QStringLiteral("mnemonictopriv")
                              << mnemonic(phraseOf(24, QStringLiteral("art")));
    // The count of 24 is right, so only the word that is not in the list can be the reason.
    QTest::newRow("unknown word") << QStringLiteral("mnemonictopriv")
                                  << mnemonic(phraseOf(23, QStringLiteral("artful")));
    // "zoo" is in the list and the count is right, which leaves the checksum held in the last
    // word.
    QTest::newRow("bad checksum") << QStringLiteral("mnemonictopriv")
                                  << mnemonic(phraseOf(23, QStringLiteral("zoo")));
    // An encoded "+" is a plus, not a space: a phrase joined by it is one long unknown word.
    QTest::newRow("encoded plus for spaces")
        << QStringLiteral("mnemonictopriv")
        << mnemonic(phraseOf(23, QStringLiteral("art")).replace(QLatin1Char(' '), QStringLiteral("%2B")));
    // The body is a well-formed form, but the field that the method needs is missing.
    QTest::newRow("no phrase field") << QStringLiteral("mnemonictopriv") << QByteArray("phrase=x");
    // Only 34 characters, where a key has 52.
    QTest::newRow("malformed key") << QStringLiteral("privtomnemonic")
                                   << QByteArray("priv_key=Kx3XDruzMyry68A1dCxaKMV27JNiuB47ui");
    // Made from a fixed secret, then changed in one place to another base58 letter, so length and
    // alphabet still fit.
    QString badChecksum = Keys::privateKeyText(QByteArray(32, '\x07'));
    badChecksum[30] = badChecksum.at(30) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    QTest::newRow("key with bad checksum")
        << QStringLiteral("privtomnemonic") << "priv_key=" + badChecksum.toLatin1();
}

void TestDevnetService::invalidConversionIsRefused()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    const Reply reply = call(method, body);
    QVERIFY2(reply.failed(), reply.body.constData());
    // The fault lies with the request, so the answer must be in the 400s. A 5xx would mean that
    // the devnet itself had failed on the input.
    QVERIFY(reply.status >= 400 && reply.status < 500);
    // A refusal must not carry part of a result that a client could take for an answer.
    QVERIFY(reply.member("priv_key").isEmpty());
    QVERIFY(reply.member("address").isEmpty());
}

void TestDevnetService::tokenIsRequired_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("token");
    // The null array makes request() leave out the header, unlike the empty token two rows below,
    // which sends it without a value.
    QTest::newRow("no header") << QByteArray("GET") << QStringLiteral("getnewaddress") << QByteArray();
    QTest::newRow("wrong token") << QByteArray("GET") << QStringLiteral("getnewaddress")
                                 << QByteArray(40, 'a');
    QTest::newRow("empty token") << QByteArray("POST") << QStringLiteral("getaddressformobile")
                                 << QByteArray("");
    // Only a marker, like "prefix" in the next row. This table is filled before init() runs, when
    // there is no devnet and no token yet; the test puts in the real text.
    QTest::newRow("token in capitals")
        << QByteArray("POST") << QStringLiteral("sendtoaddress") << QByteArray("upper");
    QTest::newRow("token prefix") << QByteArray("POST") << QStringLiteral("privtomnemonic")
                                  << QByteArray("prefix");
}

void TestDevnetService::tokenIsRequired()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, method);
    QFETCH(QByteArray, token);
    // Swaps the markers for variants of the running devnet's token: the same letters in capitals,
    // or all but the last character. Neither a comparison that ignores case nor one that stops
    // early would pass.
    if (token == "upper")
        token = devnet->token.toUpper().toLatin1();
    else if (token == "prefix")
        token = devnet->token.left(39).toLatin1();
    // The body is the same for each method, as the token has to be judged before the fields are.
    const Reply reply = request(verb, QStringLiteral("/api/mvk/") + method, "address=Z", token);
    QCOMPARE(reply.status, 401);
    // Compares the whole object, so a reply that also hints at what was wrong with the token fails
    // here.
    QCOMPARE(reply.json, (QJsonObject{{QStringLiteral("status"), QStringLiteral("error")}}));
}

void TestDevnetService::senderCheckRefusesForeignKey()
{
    // Both are new wallets with coins to spend, so neither an empty balance nor an unknown address
    // can be the reason for the refusal.
    const Wallet alice = newWallet();
    const Wallet bob = newWallet();
    const QJsonObject aliceBefore = snapshot(alice.address);
    const QJsonObject bobBefore = snapshot(bob.address);

    // Each field is valid taken alone; the only fault is that the key belongs to Bob and the
    // sender is Alice.
    const Reply reply
        = call(QStringLiteral("sendtoaddress"),
               "from_address=" + alice.address.toLatin1() + "&to_address=" + bob.address.toLatin1()
                   + "&amount=1.00000000&priv_key=" + bob.key.toLatin1());
    QVERIFY(reply.failed());
    // 403 sets a key that does not fit the sender apart from the 401 for a missing or wrong API
    // token.
    QCOMPARE(reply.status, 403);
    QVERIFY(reply.member("tx_id").isEmpty());
    // The whole snapshot is compared, so a failed attempt must not show up in the history either.
    QCOMPARE(snapshot(alice.address), aliceBefore);
    QCOMPARE(snapshot(bob.address), bobBefore);
}

void TestDevnetService::snapshotHasExactlyTheMembersTheWalletReads()
{
    const Wallet wallet = newWallet();
    const QJsonObject reply = snapshot(wallet.address);
    // The sets must be equal: a member the wallet does not read fails the test just as a missing
    // one does.
    QCOMPARE(membersOf(reply), setOf({"status", "balances", "transactions"}));
    QCOMPARE(reply.value(QLatin1String("status")).toString(), QStringLiteral("ok"));

    const QJsonObject balances = reply.value(QLatin1String("balances")).toObject();
    QCOMPARE(membersOf(balances), setOf({"balance", "tokens_yrc20", "tokens_yrc721"}));
    // The balance is a JSON number in whole coins, while the amounts in the history further down
    // are strings in the smallest unit.
    QVERIFY(balances.value(QLatin1String("balance")).isDouble());
    QCOMPARE(balances.value(QLatin1String("balance")).toDouble(), 100.0);

    const QJsonArray yrc20 = balances.value(QLatin1String("tokens_yrc20")).toArray();
    const QJsonArray yrc721 = balances.value(QLatin1String("tokens_yrc721")).toArray();
    QCOMPARE(yrc20.size(), 2);
    QCOMPARE(yrc721.size(), 1);
    // Coins of both token kinds are listed in the same form, so one loop checks both.
    for (const QJsonArray &list : {yrc20, yrc721}) {
        for (const QJsonValue &value : list) {
            const QJsonObject token = value.toObject();
            QCOMPARE(membersOf(token), setOf({"contract", "symbol", "balance", "description"}));
            QVERIFY(token.value(QLatin1String("contract")).isString());
            QVERIFY(!token.value(QLatin1String("symbol")).toString().isEmpty());
            QVERIFY(token.value(QLatin1String("balance")).toDouble() > 0);
            QVERIFY(token.value(QLatin1String("description")).isString());
        }
    }
    // For a collection the balance is the number of NFTs held.
    QCOMPARE(yrc721.at(0)[QLatin1String("balance")].toDouble(), 3.0);

    const QJsonObject transactions = reply.value(QLatin1String("transactions")).toObject();
    QCOMPARE(membersOf(transactions), setOf({"txs", "txs_token"}));
    const QJsonArray txs = transactions.value(QLatin1String("txs")).toArray();
    // A new wallet has one coin entry, its welcome grant.
    QCOMPARE(txs.size(), 1);
    const QJsonObject grant = txs.at(0).toObject();
    QCOMPARE(membersOf(grant), setOf({"timestamp", "hash", "value"}));
    // 100 coins with 8 decimals: 100 * 10^8 units, sent as a string.
    QCOMPARE(grant.value(QLatin1String("value")), QJsonValue(QStringLiteral("10000000000")));
    QVERIFY(grant.value(QLatin1String("timestamp")).isDouble());
    QCOMPARE(grant.value(QLatin1String("hash")).toString().size(), 64);

    QList<int> decimals;
    QList<QSize> shapes;
    for (const QJsonValue &value : transactions.value(QLatin1String("txs_token")).toArray()) {
        const QJsonObject transfer = value.toObject();
        QVERIFY(transfer.value(QLatin1String("timestamp")).isDouble());
        QVERIFY(transfer.value(QLatin1String("value")).isString());
        const QString type = transfer.value(QLatin1String("type")).toString();
        // The two kinds of transfer carry different members: a yrc20 entry says how many decimals
        // its value has, a yrc721 entry has contract, uri and name instead.
        if (type == QLatin1String("yrc20")) {
            QCOMPARE(membersOf(transfer),
                     setOf({"timestamp", "hash", "value", "symbol", "type", "decimals"}));
            decimals.append(transfer.value(QLatin1String("decimals")).toInt());
            continue;
        }
        QCOMPARE(type, QStringLiteral("yrc721"));
        QCOMPARE(membersOf(transfer),
                 setOf({"timestamp", "hash", "value", "symbol", "type", "contract", "uri", "name"}));
        QCOMPARE(transfer.value(QLatin1String("contract")).toString(),
                 yrc721.at(0)[QLatin1String("contract")].toString());
        // The metadata as the gallery reads it: apostrophes for quotation marks, a 46-character id.
        QString uri = transfer.value(QLatin1String("uri")).toString();
        // Holds the parser's verdict, since a text that fails to parse would otherwise look just
        // like an empty object.
        QJsonParseError error;
        // JSON knows only double quotation marks, so the apostrophes are swapped before parsing.
        // This works as long as no text inside the metadata has an apostrophe of its own.
        const QJsonObject metadata
            = QJsonDocument::fromJson(uri.replace(QLatin1Char('\''), QLatin1Char('"')).toUtf8(), &error)
                  .object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QString contentId = metadata.value(QLatin1String("ipfs_url")).toString();
        QCOMPARE(contentId.size(), 46);
        // The second empty array is the token, and being null it sends no header: the gateway has
        // to serve pictures without one.
        const Reply picture
            = request("GET", QStringLiteral("/ipfs/") + contentId, QByteArray(), QByteArray());
        QCOMPARE(picture.status, 200);
        QImage image;
        // No format is named, so the picture has to be recognised from its content.
        QVERIFY(image.loadFromData(picture.body));
        shapes.append(image.size());
    }
    // Sorted because the order of the grants in the history is not what is tested here.
    std::sort(decimals.begin(), decimals.end());
    QCOMPARE(decimals, (QList<int>{2, 6}));
    QCOMPARE(shapes.size(), 3);
    // One wide and one tall picture among three leaves one square, so the wallet's gallery has
    // each shape to show.
    QCOMPARE(int(std::count_if(shapes.begin(), shapes.end(), [](QSize s) { return s.width() > s.height(); })),
             1);
    QCOMPARE(int(std::count_if(shapes.begin(), shapes.end(), [](QSize s) { return s.width() < s.height(); })),
             1);
}

void TestDevnetService::unknownAddressHasNoSnapshot()
{
    // The secret is made in the test itself, so the devnet cannot have seen this address. It is
    // well formed all the same.
    const QString stranger = Keys::addressOf(Keys::randomSecret());
    const Reply reply = call(QStringLiteral("getaddressformobile"), "address=" + stranger.toLatin1());
    QVERIFY(reply.failed());
    // A form without the address field has to be refused in the same way.
    QVERIFY(call(QStringLiteral("getaddressformobile"), "addr=x").failed());
}

void TestDevnetService::coinSendMovesBothBalances()
{
    const Wallet alice = newWallet();
    const Wallet bob = newWallet();
    const Reply sent
        = call(QStringLiteral("sendtoaddress"),
               "from_address=" + alice.address.toLatin1() + "&to_address=" + bob.address.toLatin1()
                   + "&amount=12.50000000&priv_key=" + alice.key.toLatin1());
    QCOMPARE(sent.member("status"), QStringLiteral("ok"));
    const QString txId = sent.member("tx_id");
    // The id must be 64 small hexadecimal digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(txId).hasMatch());

    const QJsonObject aliceNow = snapshot(alice.address);
    const QJsonObject bobNow = snapshot(bob.address);
    // 100 less 12.5 for Alice and 100 plus 12.5 for Bob: no fee is taken. These numbers are exact
    // in binary, so reading them as doubles loses nothing.
    QCOMPARE(aliceNow[QLatin1String("balances")][QLatin1String("balance")].toDouble(), 87.5);
    QCOMPARE(bobNow[QLatin1String("balances")][QLatin1String("balance")].toDouble(), 112.5);

    // Entry 0 is the newest, and so the payment and not the grant.
    const QJsonObject aliceLatest
        = aliceNow[QLatin1String("transactions")][QLatin1String("txs")][0].toObject();
    const QJsonObject bobLatest = bobNow[QLatin1String("transactions")][QLatin1String("txs")][0].toObject();
    QCOMPARE(aliceLatest.value(QLatin1String("hash")).toString(), txId);
    QCOMPARE(bobLatest.value(QLatin1String("hash")).toString(), txId);
    // One payment has the same id on both sides and opposite signs: 12.5 * 10^8 units leave Alice
    // and reach Bob.
    QCOMPARE(aliceLatest.value(QLatin1String("value")), QJsonValue(QStringLiteral("-1250000000")));
    QCOMPARE(bobLatest.value(QLatin1String("value")), QJsonValue(QStringLiteral("1250000000")));
}

void TestDevnetService::tokenSendMovesHoldings()
{
    const Wallet alice = newWallet();
    const Wallet bob = newWallet();
    // Contracts are looked up by symbol, as the test knows the symbols but not the identifiers.
    const QString gold = contract(QStringLiteral("DGLD"), "tokens_yrc20");
    QVERIFY(!gold.isEmpty());
    const Reply sent
        = call(QStringLiteral("sendtoken"),
               "contract=" + gold.toLatin1() + "&from_address=" + alice.address.toLatin1() + "&to_address="
                   + bob.address.toLatin1() + "&amount_or_id=1.500000&priv_key=" + alice.key.toLatin1());
    QCOMPARE(sent.member("status"), QStringLiteral("ok"));

    // Reads balance and newest transfer from a single snapshot, so that the two belong together. A
    // token that is not listed gives -1, which no real balance can equal.
    const auto goldOf = [&](const QString &address, QJsonObject *latest) {
        const QJsonObject reply = snapshot(address);
        *latest = reply[QLatin1String("transactions")][QLatin1String("txs_token")][0].toObject();
        for (const QJsonValue &token :
             reply[QLatin1String("balances")][QLatin1String("tokens_yrc20")].toArray()) {
            if (token[QLatin1String("contract")].toString() == gold)
                return token[QLatin1String("balance")].toDouble();
        }
        return -1.0;
    };
    QJsonObject aliceLatest;
    QJsonObject bobLatest;
    // Both begin with 1000 of this token, and 1.5 has moved.
    QCOMPARE(goldOf(alice.address, &aliceLatest), 998.5);
    QCOMPARE(goldOf(bob.address, &bobLatest), 1001.5);
    // The token has 2 decimals, so 1.5 is 150 units, although the amount was sent with six
    // decimals.
    QCOMPARE(aliceLatest.value(QLatin1String("value")), QJsonValue(QStringLiteral("-150")));
    QCOMPARE(bobLatest.value(QLatin1String("value")), QJsonValue(QStringLiteral("150")));
    QCOMPARE(bobLatest.value(QLatin1String("decimals")).toInt(), 2);
    QCOMPARE(bobLatest.value(QLatin1String("hash")).toString(), sent.member("tx_id"));
}

void TestDevnetService::nftSendMovesOwnership()
{
    const Wallet alice = newWallet();
    const Wallet bob = newWallet();
    const Wallet carol = newWallet();
    const QString pixels = contract(QStringLiteral("DPIX"), "tokens_yrc721");
    const QList<qint64> aliceIds = nftIds(alice.address);
    // at(1) below needs at least two entries, so the size is settled first.
    QCOMPARE(aliceIds.size(), 3);
    const qint64 id = aliceIds.at(1);
    // Sends the id the way an amount is sent, with six zeros as decimals: 17 goes out as
    // 17.000000.
    const auto sendNft = [&](const Wallet &from, const QString &to, qint64 nft) {
        return call(QStringLiteral("sendtoken"),
                    "contract=" + pixels.toLatin1() + "&from_address=" + from.address.toLatin1()
                        + "&to_address=" + to.toLatin1() + "&amount_or_id=" + QByteArray::number(nft)
                        + ".000000&priv_key=" + from.key.toLatin1());
    };

    QCOMPARE(sendNft(alice, bob.address, id).member("status"), QStringLiteral("ok"));
    // Ownership is worked out from the history alone, so this checks that the transfer was entered
    // for both sides and with the right signs.
    QVERIFY(!nftIds(alice.address).contains(id));
    QCOMPARE(nftIds(alice.address).size(), 2);
    QVERIFY(nftIds(bob.address).contains(id));
    QCOMPARE(nftIds(bob.address).size(), 4);
    const QJsonArray bobCollections
        = snapshot(bob.address)[QLatin1String("balances")][QLatin1String("tokens_yrc721")].toArray();
    // The balance in the collection list must agree with the four NFTs that the history gives.
    QCOMPARE(bobCollections.at(0)[QLatin1String("balance")].toDouble(), 4.0);

    // Alice no longer owns it; Bob does and can pass it on.
    QVERIFY(sendNft(alice, carol.address, id).failed());
    // The refused attempt must not have given Carol the NFT. The next step, where Bob sends the
    // same id, shows that it was still his to send.
    QVERIFY(!nftIds(carol.address).contains(id));
    QCOMPARE(sendNft(bob, carol.address, id).member("status"), QStringLiteral("ok"));
    QVERIFY(nftIds(carol.address).contains(id));
    QVERIFY(!nftIds(bob.address).contains(id));
}

void TestDevnetService::badSendChangesNothing_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");
    // {from} {to} {key} are Alice, Bob and Alice's key; {stranger} and {strangerKey} an address with
    // a valid key that the devnet never saw; {gold} and {pixels} the demo contracts; {bobNft} an NFT of
    // Bob's.
    const QByteArray coins = "from_address={from}&to_address={to}&priv_key={key}&amount=";
    // The names in braces are filled in by the test for its own wallets, which do not exist yet
    // when this table is built.
    QTest::newRow("missing amount") << QStringLiteral("sendtoaddress")
                                    << QByteArray("from_address={from}&to_address={to}&priv_key={key}");
    QTest::newRow("amount not a number") << QStringLiteral("sendtoaddress") << coins + "abc";
    QTest::newRow("negative amount") << QStringLiteral("sendtoaddress") << coins + "-1.00000000";
    QTest::newRow("zero amount") << QStringLiteral("sendtoaddress") << coins + "0.00000000";
    QTest::newRow("comma amount") << QStringLiteral("sendtoaddress") << coins + "1,5";
    // Nine decimals, the last not zero, where a coin has eight.
    QTest::newRow("below a satoshi") << QStringLiteral("sendtoaddress") << coins + "0.000000001";
    // A new wallet has exactly 100 coins, so this is too much by a single unit. A comparison in
    // rounded numbers might let it through.
    QTest::newRow("overspend by a satoshi") << QStringLiteral("sendtoaddress") << coins + "100.00000001";
    QTest::newRow("recipient too short")
        << QStringLiteral("sendtoaddress")
        << QByteArray("from_address={from}&to_address=Z123&priv_key={key}&amount=1");
    QTest::newRow("recipient with small z")
        << QStringLiteral("sendtoaddress")
        << QByteArray("from_address={from}&to_address={toSmall}&priv_key={key}&amount=1");
    // A real chain refuses what fails Base58Check: nothing is paid to an account nobody owns.
    QTest::newRow("recipient with one character changed")
        << QStringLiteral("sendtoaddress")
        << QByteArray("from_address={from}&to_address={toChanged}&priv_key={key}&amount=1");
    QTest::newRow("recipient with a 0, outside base58")
        << QStringLiteral("sendtoaddress")
        << QByteArray("from_address={from}&to_address={toZero}&priv_key={key}&amount=1");
    // The checksum of this recipient is right and the text begins like an address; only its
    // version byte belongs to something else.
    QTest::newRow("recipient of another version")
        << QStringLiteral("sendtoaddress")
        << QByteArray("from_address={from}&to_address={toVersion}&priv_key={key}&amount=1");
    QTest::newRow("token to a recipient with one character changed")
        << QStringLiteral("sendtoken")
        << QByteArray("from_address={from}&to_address={toChanged}&priv_key={key}&contract={gold}&amount_or_id=1");
    // Key and sender fit each other here, so the row gets past the check for a foreign key. What
    // is missing is an account to pay from.
    QTest::newRow("sender never seen")
        << QStringLiteral("sendtoaddress")
        << QByteArray("from_address={stranger}&to_address={to}&priv_key={strangerKey}&amount=1");
    // No "=" anywhere, so the body cannot be read as a form at all.
    QTest::newRow("not a form") << QStringLiteral("sendtoaddress") << QByteArray("garbage");

    const QByteArray tokens = "from_address={from}&to_address={to}&priv_key={key}&contract=";
    QTest::newRow("unknown contract") << QStringLiteral("sendtoken") << tokens + "00ff&amount_or_id=1.000000";
    QTest::newRow("more decimals than the token")
        << QStringLiteral("sendtoken") << tokens + "{gold}&amount_or_id=1.234000";
    // A new wallet holds 1000.00 of the token, and one unit more is 1000.01.
    QTest::newRow("token overspend") << QStringLiteral("sendtoken")
                                     << tokens + "{gold}&amount_or_id=1000.010000";
    QTest::newRow("token amount missing") << QStringLiteral("sendtoken") << tokens + "{gold}";
    // The id exists and is well formed, but its owner is the recipient and not the sender.
    QTest::newRow("NFT of someone else")
        << QStringLiteral("sendtoken") << tokens + "{pixels}&amount_or_id={bobNft}.000000";
    QTest::newRow("NFT that does not exist")
        << QStringLiteral("sendtoken") << tokens + "{pixels}&amount_or_id=999.000000";
    QTest::newRow("fractional NFT id")
        << QStringLiteral("sendtoken") << tokens + "{pixels}&amount_or_id=1.500000";
    // Bob's key with Alice as the sender: the check that guards coins has to guard tokens too.
    QTest::newRow("foreign key for a token")
        << QStringLiteral("sendtoken")
        << QByteArray("from_address={from}&to_address={to}&priv_key={toKey}&contract={gold}&amount_or_id=1");
}

void TestDevnetService::badSendChangesNothing()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    const Wallet alice = newWallet();
    const Wallet bob = newWallet();
    const QByteArray stranger = Keys::randomSecret();
    // Each of these variants spoils Bob's address in one respect only, so each row has a single
    // reason to be refused.
    QString smallZ = bob.address;
    smallZ[0] = QLatin1Char('z');
    // One character swapped for another of the alphabet: the shape holds, the checksum does not.
    QString changed = bob.address;
    changed[10] = changed.at(10) == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    QString zero = bob.address;
    zero[10] = QLatin1Char('0');
    // Built for each row, whether the row uses the value or not. The lookups in it make further
    // wallets, and the last entry is the lowest NFT id that Bob holds.
    const QList<std::pair<QByteArray, QString>> fills = {
        {"{from}", alice.address},
        {"{to}", bob.address},
        {"{toSmall}", smallZ},
        {"{toChanged}", changed},
        {"{toZero}", zero},
        {"{toVersion}", Keys::base58CheckEncode(QByteArray(1, '\x51') + QByteArray(20, '\x22'))},
        {"{key}", alice.key},
        {"{toKey}", bob.key},
        {"{stranger}", Keys::addressOf(stranger)},
        {"{strangerKey}", Keys::privateKeyText(stranger)},
        {"{gold}", contract(QStringLiteral("DGLD"), "tokens_yrc20")},
        {"{pixels}", contract(QStringLiteral("DPIX"), "tokens_yrc721")},
        {"{bobNft}", QString::number(nftIds(bob.address).value(0))},
    };
    // The closing brace is part of each name, so {to} does not match inside {toSmall} and the
    // order of the list does not matter.
    for (const auto &[placeholder, value] : fills)
        body.replace(placeholder, value.toLatin1());

    // Taken after the fills, so that only the bad request lies between the two states.
    const QJsonObject aliceBefore = snapshot(alice.address);
    const QJsonObject bobBefore = snapshot(bob.address);
    const Reply reply = call(method, body);
    QVERIFY2(reply.failed(), reply.body.constData());
    // As a refusal of the input this has to be a 4xx. A 5xx would pass failed() if its body had
    // the error status, and is caught here.
    QVERIFY2(reply.status >= 400 && reply.status < 500, qPrintable(QString::number(reply.status)));
    QVERIFY(reply.member("tx_id").isEmpty());
    QCOMPARE(snapshot(alice.address), aliceBefore);
    QCOMPARE(snapshot(bob.address), bobBefore);
}

void TestDevnetService::hugeBodyIsRefusedAndServingGoesOn()
{
    const Wallet alice = newWallet();
    // A complete and valid payment followed by 4 MiB of padding. As the payment comes first, a
    // server that acted on the beginning of the body would leave a trace in the history.
    const QByteArray huge = "from_address=" + alice.address.toLatin1()
        + "&to_address=" + alice.address.toLatin1() + "&amount=1&priv_key=" + alice.key.toLatin1()
        + "&pad=" + QByteArray(4 << 20, 'x');
    const Reply reply = call(QStringLiteral("sendtoaddress"), huge);
    QVERIFY(reply.failed());
    // The status for a body that is too large. The whole reply must reach the client, even though
    // it is still sending or has just sent megabytes.
    QCOMPARE(reply.status, 413);
    // Still one entry, the welcome grant: the payment inside the big body was not made.
    QCOMPARE(snapshot(alice.address)[QLatin1String("transactions")][QLatin1String("txs")].toArray().size(),
             1);
    // A new request after the refusal shows that the devnet still serves.
    QVERIFY(!newWallet().address.isEmpty());
}

void TestDevnetService::identicalSendsAreTwoTransfers_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("coins") << QStringLiteral("sendtoaddress");
    QTest::newRow("tokens") << QStringLiteral("sendtoken");
}

// The same request twice, at once: two payments with two ids, both in the history, both moved.
void TestDevnetService::identicalSendsAreTwoTransfers()
{
    QFETCH(QString, method);
    const Wallet alice = newWallet();
    const Wallet bob = newWallet();
    // One test for both methods; from here on this decides the form fields and the history list to
    // look at.
    const bool coins = method == QLatin1String("sendtoaddress");
    const QString token = coins ? QString() : contract(QStringLiteral("DGLD"), "tokens_yrc20");
    const QByteArray parties = "from_address=" + alice.address.toLatin1() + "&to_address=" + bob.address.toLatin1();
    const QByteArray body = coins
        ? parties + "&amount=10.00000000&priv_key=" + alice.key.toLatin1()
        : "contract=" + token.toLatin1() + "&" + parties + "&amount_or_id=3&priv_key=" + alice.key.toLatin1();
    const QJsonObject aliceBefore = snapshot(alice.address);
    const QString listName = coins ? QStringLiteral("txs") : QStringLiteral("txs_token");
    // Counted before the sends, because the grants already fill the lists: a new wallet has one
    // coin entry and five token entries.
    const qsizetype historyBefore
        = aliceBefore[QLatin1String("transactions")][listName].toArray().size();

    const QString first = call(method, body).member("tx_id");
    const QString second = call(method, body).member("tx_id");
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    // The two bodies are the same byte for byte, so an id made from the request alone would come
    // out equal and fail here.
    QVERIFY(second != first);

    const QJsonObject aliceAfter = snapshot(alice.address);
    const QJsonArray history = aliceAfter[QLatin1String("transactions")][listName].toArray();
    // Exactly two more: neither may the second send replace the first, nor may either be entered
    // twice for the sender.
    QCOMPARE(history.size(), historyBefore + 2);
    QStringList hashes;
    for (const QJsonValue &transfer : history)
        hashes << transfer[QLatin1String("hash")].toString();
    QVERIFY(hashes.contains(first));
    QVERIFY(hashes.contains(second));
    if (coins) {
        // Two times 10 coins: 100 - 20 and 100 + 20. A devnet that took the second send for a
        // repeat would stop at 90 and 110.
        QCOMPARE(balanceOf(alice.address), 80.0);
        QCOMPARE(balanceOf(bob.address), 120.0);
    }
}

void TestDevnetService::restartKeepsLedger()
{
    const Wallet alice = newWallet();
    const Wallet bob = newWallet();
    // The payment gives the ledger something beyond the grants to keep. It has to succeed, or the
    // comparison after the restart would prove less.
    QVERIFY(!call(QStringLiteral("sendtoaddress"),
                  "from_address=" + alice.address.toLatin1() + "&to_address=" + bob.address.toLatin1()
                      + "&amount=3.25000000&priv_key=" + alice.key.toLatin1())
                 .member("tx_id")
                 .isEmpty());
    const QJsonObject aliceBefore = snapshot(alice.address);
    const QJsonObject bobBefore = snapshot(bob.address);
    // A copy, since restart() replaces the object it comes from.
    const QString token = devnet->token;
    // Counts on the newest token transfer of a new wallet being an NFT, the kind of entry that has
    // a uri.
    QString uri
        = aliceBefore[QLatin1String("transactions")][QLatin1String("txs_token")][0][QLatin1String("uri")]
              .toString();
    const QString contentId
        = QJsonDocument::fromJson(
              uri.replace(QLatin1Char('\''), QLatin1Char('"')).toUtf8())[QLatin1String("ipfs_url")]
              .toString();
    // Fetched before the restart to compare with afterwards, when the same identifier must still
    // lead to the same bytes.
    const QByteArray picture = request("GET", QStringLiteral("/ipfs/") + contentId).body;
    QVERIFY(!picture.isEmpty());

    QVERIFY2(restart(), qPrintable(devnet->errors()));
    // The token has to survive as well, or a wallet that was set up with it would be locked out
    // after a restart.
    QCOMPARE(devnet->token, token);
    // Timestamps and ids are compared too, so it is not enough for the new process to arrive at
    // the same balances.
    QCOMPARE(snapshot(alice.address), aliceBefore);
    QCOMPARE(snapshot(bob.address), bobBefore);
    QCOMPARE(request("GET", QStringLiteral("/ipfs/") + contentId).body, picture);
}

void TestDevnetService::welcomeGrantComesOncePerAddress()
{
    // An imported wallet is granted on its first conversion, and only then.
    const QByteArray secret = Keys::randomSecret();
    // Address and phrase are worked out in the test, not by the devnet, which therefore learns of
    // the wallet only at the first conversion.
    const QString address = Keys::addressOf(secret);
    const QByteArray phrase = Keys::mnemonicOf(secret).toUtf8();
    // Asked first, to show that there is no account yet. Asking for a snapshot must not make one
    // either, or the grant below would be tested on an account that is already known.
    QVERIFY(call(QStringLiteral("getaddressformobile"), "address=" + address.toLatin1()).failed());
    QCOMPARE(call(QStringLiteral("mnemonictopriv"), "mnemonic=" + phrase).member("address"), address);
    const QJsonObject granted = snapshot(address);
    QCOMPARE(granted[QLatin1String("balances")][QLatin1String("balance")].toDouble(), 100.0);

    // A second conversion, this time from the key, and then one more from the phrase: neither way
    // in may bring the grant again.
    QCOMPARE(call(QStringLiteral("privtomnemonic"), "priv_key=" + Keys::privateKeyText(secret).toLatin1())
                 .member("address"),
             address);
    QCOMPARE(call(QStringLiteral("mnemonictopriv"), "mnemonic=" + phrase).member("address"), address);
    // Equal as a whole, so there is no second entry in the history either.
    QCOMPARE(snapshot(address), granted);

    // Known only as a recipient so far: the first conversion still brings the grant.
    const QByteArray recipientSecret = Keys::randomSecret();
    const QString recipient = Keys::addressOf(recipientSecret);
    QVERIFY(!call(QStringLiteral("sendtoaddress"),
                  "from_address=" + address.toLatin1() + "&to_address=" + recipient.toLatin1()
                      + "&amount=1.00000000&priv_key=" + Keys::privateKeyText(secret).toLatin1())
                 .member("tx_id")
                 .isEmpty());
    // Just the coin that was sent: being paid makes an account but brings no grant.
    QCOMPARE(snapshot(recipient)[QLatin1String("balances")][QLatin1String("balance")].toDouble(), 1.0);
    call(QStringLiteral("privtomnemonic"), "priv_key=" + Keys::privateKeyText(recipientSecret).toLatin1());
    // The grant of 100 comes on top of the coin already there. An account that exists is thus no
    // sign that the grant has been given.
    QCOMPARE(snapshot(recipient)[QLatin1String("balances")][QLatin1String("balance")].toDouble(), 101.0);
}

void TestDevnetService::fundCreditsAnAddress()
{
    const Wallet alice = newWallet();
    // Runs the same executable as the server, but with the fund command and on the same data dir,
    // and returns its exit code and what it printed.
    const auto fund = [&](const QStringList &arguments) {
        QProcess tool;
        tool.start(QStringLiteral(MORVEK_DEVNET_EXECUTABLE),
                   QStringList{QStringLiteral("fund")} + arguments
                       + QStringList{QStringLiteral("--data"), devnet->dataDir});
        if (!tool.waitForFinished(waitMs))
            tool.kill();
        return std::make_pair(tool.exitCode(), QString::fromLatin1(tool.readAllStandardOutput()).trimmed());
    };
    // Written while the server has the ledger open, and seen by its next reply.
    const auto [status, txId] = fund({alice.address, QStringLiteral("2.5")});
    QCOMPARE(status, 0);
    const QJsonObject reply = snapshot(alice.address);
    // The running server has to read the ledger afresh to show 100 + 2.5, as the credit was
    // written by another process.
    QCOMPARE(reply[QLatin1String("balances")][QLatin1String("balance")].toDouble(), 102.5);
    const QJsonObject latest = reply[QLatin1String("transactions")][QLatin1String("txs")][0].toObject();
    // What the command prints is the id of the transaction, the same that the history shows.
    QCOMPARE(latest.value(QLatin1String("hash")).toString(), txId);
    QCOMPARE(latest.value(QLatin1String("value")), QJsonValue(QStringLiteral("250000000")));

    // Both refusals are followed by a comparison with the snapshot taken after the one good
    // credit, so a partial write would be noticed.
    QVERIFY(fund({alice.address, QStringLiteral("-1")}).first != 0);
    QVERIFY(fund({QStringLiteral("Znot-an-address"), QStringLiteral("1")}).first != 0);
    QCOMPARE(snapshot(alice.address), reply);
}

TestDevnetService::Run TestDevnetService::runFund(QStringList arguments, const QString &address)
{
    // The tables are filled before there is a wallet or a data dir, so they hold placeholders. The
    // list is taken by value and may be changed here.
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("{ADDRESS}"), address).replace(QStringLiteral("{DIR}"), devnet->dataDir);
    QProcess tool;
    tool.start(QStringLiteral(MORVEK_DEVNET_EXECUTABLE), arguments);
    Run run;
    if (!tool.waitForFinished(waitMs)) {
        tool.kill();
        tool.waitForFinished(waitMs);
        // After a kill the result keeps its status of -1 and its empty texts.
        return run;
    }
    // After a crash the exit code means nothing, so it is replaced by -1.
    run.status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(tool.readAllStandardError()).trimmed();
    return run;
}

// In whole coins. An address without a snapshot gives 0, because the missing member reads as that.
double TestDevnetService::balanceOf(const QString &address)
{
    return snapshot(address)[QLatin1String("balances")][QLatin1String("balance")].toDouble();
}

void TestDevnetService::fundTakesTheDataOptionAnywhere_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<double>("credited");
    const QString fund = QStringLiteral("fund");
    const QString data = QStringLiteral("--data");
    const QString dir = QStringLiteral("{DIR}");
    const QString address = QStringLiteral("{ADDRESS}");
    const QString five = QStringLiteral("5");
    QTest::newRow("after the amount") << QStringList{fund, address, five, data, dir} << 5.0;
    QTest::newRow("before the command") << QStringList{data, dir, fund, address, five} << 5.0;
    QTest::newRow("between command and address") << QStringList{fund, data, dir, address, five} << 5.0;
    QTest::newRow("between address and amount") << QStringList{fund, address, data, dir, five} << 5.0;
    // The placeholder is replaced inside an argument too, so option and path may share one.
    QTest::newRow("with =") << QStringList{fund, address, five, QStringLiteral("--data={DIR}")} << 5.0;
    // Zeros past the eighth decimal change nothing, so they are no reason to refuse.
    QTest::newRow("zeros past 8 decimals")
        << QStringList{fund, address, QStringLiteral("1.500000000"), data, dir} << 1.5;
    // The smallest amount there is, one unit of 10^-8 coins.
    QTest::newRow("8 decimals") << QStringList{fund, address, QStringLiteral("0.00000001"), data, dir}
                                << 0.00000001;
}

void TestDevnetService::fundTakesTheDataOptionAnywhere()
{
    QFETCH(QStringList, arguments);
    QFETCH(double, credited);
    const Wallet alice = newWallet();
    const double before = balanceOf(alice.address);
    const Run run = runFund(arguments, alice.address);
    // On failure the command's own error text becomes the message.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(!run.out.isEmpty());   // the transaction id
    // QCOMPARE allows doubles a relative difference of about 10^-12. One unit on 100 coins is
    // 10^-10 of the whole, so even the smallest credit is not lost in that tolerance.
    QCOMPARE(balanceOf(alice.address), before + credited);
}

void TestDevnetService::fundRefusesWhatIsNotAnAmount_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("dataFirst");
    QTest::newRow("negative") << QStringLiteral("-3") << false;
    // With the options in front, the amount is the last argument. A text that begins with a minus
    // sign could be mistaken for an option, and must be treated as an amount in both positions.
    QTest::newRow("negative, options first") << QStringLiteral("-3") << true;
    QTest::newRow("negative fraction") << QStringLiteral("-0.5") << false;
    QTest::newRow("minus zero") << QStringLiteral("-0") << false;
    QTest::newRow("letters") << QStringLiteral("abc") << false;
    QTest::newRow("exponent") << QStringLiteral("1e999") << false;
    QTest::newRow("zero") << QStringLiteral("0") << false;
    // The ninth decimal is not zero, unlike the row with zeros past the eighth that the command
    // accepts.
    QTest::newRow("9 decimals") << QStringLiteral("1.123456789") << false;
    QTest::newRow("plus sign") << QStringLiteral("+5") << false;
    QTest::newRow("empty") << QString() << false;
    // Times 10^8 this is 9223372036854775808, exactly one more than a signed 64-bit number can
    // hold.
    QTest::newRow("past 64 bits") << QStringLiteral("92233720368.54775808") << false;
}

// Refused as an amount, with the words that say so, a non-zero status and the ledger untouched.
void TestDevnetService::fundRefusesWhatIsNotAnAmount()
{
    QFETCH(QString, amount);
    QFETCH(bool, dataFirst);
    const Wallet alice = newWallet();
    const QJsonObject before = snapshot(alice.address);
    const QStringList data{QStringLiteral("--data"), QStringLiteral("{DIR}")};
    const QStringList command{QStringLiteral("fund"), QStringLiteral("{ADDRESS}"), amount};
    const Run run = runFund(dataFirst ? data + command : command + data, alice.address);
    // Status 2 is asked for by number, so a crash or a failure of another kind does not pass as a
    // refusal.
    QCOMPARE(run.status, 2);
    // Standard output is kept for the transaction id, and a script that reads it must find nothing
    // after a refusal.
    QVERIFY(run.out.isEmpty());
    // The message repeats the amount as it was typed; for the empty row that is a pair of
    // quotation marks with nothing between them.
    QVERIFY2(run.err.contains(QStringLiteral("\"%1\" is not a positive amount of MVK with at most 8 decimals")
                                  .arg(amount)),
             qPrintable(run.err));
    QCOMPARE(snapshot(alice.address), before);
}

void TestDevnetService::fundRefusesAnAddressFailingItsChecksum_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("a middle character") << 10;
    // An address has 34 characters, so index 33 is the last. Base58Check keeps its checksum in the
    // last bytes, so this row changes the checksum, while the middle one changes the part that it
    // covers.
    QTest::newRow("the last character") << 33;
}

// The shape of an address, one character changed: refused with the words that say why, status 2,
// and no account made for it.
void TestDevnetService::fundRefusesAnAddressFailingItsChecksum()
{
    QFETCH(int, position);
    const Wallet alice = newWallet();
    QString changed = alice.address;
    // Both letters belong to base58, and the one that is not there yet is taken, so the text is
    // sure to change.
    changed[position] = changed.at(position) == QLatin1Char('b') ? QLatin1Char('c') : QLatin1Char('b');
    // These two lines make sure of the case itself: the shape still passes and only the full check
    // fails. Otherwise the command might refuse the text for a simpler reason.
    QVERIFY(Keys::isAddress(changed));
    QVERIFY(!Keys::isCheckedAddress(changed));
    const QJsonObject before = snapshot(alice.address);

    const Run run = runFund({QStringLiteral("fund"), QStringLiteral("{ADDRESS}"), QStringLiteral("5"),
                             QStringLiteral("--data"), QStringLiteral("{DIR}")},
                            changed);
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(changed + QStringLiteral(" fails its Base58Check decoding, version or checksum")),
             qPrintable(run.err));
    // Still unknown to the running server, so the refused credit made no account.
    QVERIFY(call(QStringLiteral("getaddressformobile"), "address=" + changed.toLatin1()).failed());
    QCOMPARE(snapshot(alice.address), before);
}

void TestDevnetService::orderBookGivesTheRate()
{
    // The rate is an argument at the start, so the devnet that init() started has to be replaced
    // by one that was given it.
    QVERIFY2(restart({QStringLiteral("--rate"), QStringLiteral("0.04")}), qPrintable(devnet->errors()));
    // The wallet sends no token to the order book.
    const Reply reply
        = request("GET", QStringLiteral("/orderbook?pair=MVK/TUSDT"), QByteArray(), QByteArray());
    QCOMPARE(reply.status, 200);
    // The rate must come back as a number and as the only member.
    QCOMPARE(reply.json, (QJsonObject{{QStringLiteral("rate_bid"), 0.04}}));
    // Only the wallet's own pair has a rate; another one must be answered with an error and not
    // with the same number.
    QVERIFY(request("GET", QStringLiteral("/orderbook?pair=BTC/TUSDT"), QByteArray(), QByteArray()).status
            >= 400);
}

void TestDevnetService::gatewayAnswersUnknownContentWith404()
{
    // A well-formed identifier, made from bytes the devnet does not serve. The answer therefore
    // has to come from a lookup and not from a check of the form.
    const QString unknown = Keys::contentId("nothing of ours");
    QCOMPARE(request("GET", QStringLiteral("/ipfs/") + unknown, QByteArray(), QByteArray()).status, 404);
}

void TestDevnetService::nonLoopbackHostIsRefused_data()
{
    QTest::addColumn<QString>("host");
    // This address and the next would open the port on all interfaces, and with it the demo
    // wallets to the network.
    QTest::newRow("every IPv4 address") << QStringLiteral("0.0.0.0");
    QTest::newRow("every IPv6 address") << QStringLiteral("::");
    QTest::newRow("a name") << QStringLiteral("example.org");
}

void TestDevnetService::nonLoopbackHostIsRefused()
{
    QFETCH(QString, host);
    QProcess refused;
    // Runs beside the devnet of init(), with port 0, so the refusal cannot come from a port
    // already in use.
    refused.start(QStringLiteral(MORVEK_DEVNET_EXECUTABLE),
                  {QStringLiteral("--host"), host, QStringLiteral("--port"), QStringLiteral("0"),
                   QStringLiteral("--data"), devnet->dataDir});
    // A refusal ends the process by itself. One that went on to serve would run into the time
    // limit and fail here.
    QVERIFY(refused.waitForFinished(waitMs));
    QVERIFY(refused.exitCode() != 0);
    // The listening line is what callers wait for, so it must not appear even for a moment before
    // the refusal.
    QVERIFY(!refused.readAllStandardOutput().contains("listening"));
}

void TestDevnetService::stopsCleanlyOnInterrupt()
{
    // The signal that Ctrl+C sends has to end the devnet as cleanly as the SIGTERM of the other
    // tests. cleanup() then finds it stopped and judges the same exit status again.
    QVERIFY(devnet->stop(SIGINT));
}

// Network access and decoding pictures need only a core application, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TestDevnetService)
#include "tst_devnetservice.moc"
