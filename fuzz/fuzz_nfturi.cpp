// An NFT record's uri of any shape, as the service sends it, through the reading of its picture's
// content identifier. The identifier is appended to the gateway's URL, so besides not crashing it
// must be nothing or 46 ASCII letters and digits, and never take the request out of the gateway's
// /ipfs/ folder.

#include "service/nftpicture.h"
#include "service/accountsnapshot.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString gateway = QStringLiteral("https://ipfs.example.com/ipfs/");

void expect(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_nfturi: %s\n", what);
    std::abort();
}

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NftRecord record;
    record.uri = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString id = nftPictureId(record);
    if (id.isEmpty())
        return 0;

    expect(id.size() == 46, "an identifier is not 46 characters long");
    for (const QChar c : id)
        expect(isAsciiLetterOrDigit(c), "an identifier holds more than ASCII letters and digits");
    const QUrl url(gateway + id);
    expect(url.isValid(), "the gateway URL with the identifier is not valid");
    expect(url.host() == QLatin1String("ipfs.example.com"), "the identifier changed the gateway's host");
    expect(url.path() == QLatin1String("/ipfs/") + id, "the identifier left the gateway's /ipfs/ path");
    expect(url.query().isEmpty() && url.fragment().isEmpty(), "the identifier added a query or a fragment");
    return 0;
}
