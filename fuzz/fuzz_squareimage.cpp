// Picture bytes of any kind, decoded as the NFT pages decode a gateway's reply, then cut to the
// squares the pages ask for. The square must be exactly its side with an alpha channel, whatever
// the picture's size, shape or pixel format; a null picture stays null, a square one stays as it is.

#include "service/nftpicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Pictures the reader says are larger are skipped: decoding them is Qt's work, and the allocation
// limit would refuse most of them anyway.
constexpr int largestSide = 4096;

void expect(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_squareimage: %s\n", what);
    std::abort();
}

// Made once and never torn down: libFuzzer leaves through exit(), and an application destroyed at
// static destruction would outlive Qt's globals it needs (see fuzz_snapshot.cpp).
struct Harness
{
    int argc = 1;
    char programName[20] = "fuzz_squareimage";
    char *argv[2] = {programName, nullptr};
    QGuiApplication application{argc, argv};
};

Harness *harness = nullptr;   // held here, so the leak check at exit sees it as still in use

void checkSquare(const QImage &image, int side)
{
    const QImage square = squareImage(image, side);
    if (image.isNull()) {
        expect(square.isNull(), "a null picture gave a square");
        return;
    }
    expect(square.width() == side && square.height() == side, "the square is not side × side");
    if (image.width() == side && image.height() == side) {
        expect(square == image, "a picture of the square's size was changed");
        return;
    }
    expect(square.hasAlphaChannel(), "the square has no transparent canvas");
}

// libpng allocates a chunk's buffer at the length the chunk declares before it reads the chunk, so a
// few bytes of PNG that declare 2 GB take that much for a moment: libpng's doing, and the fuzzer's
// memory limit, not a finding. Such inputs are skipped: a PNG whose chunk is longer than what follows.
bool declaresMoreThanItHolds(const QByteArray &bytes)
{
    static const QByteArray signature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
    if (!bytes.startsWith(signature))
        return false;
    // Each step moves on by at least a chunk's 12 bytes of length, type and checksum.
    for (qsizetype at = signature.size(); at + 4 <= bytes.size();) {
        const auto byte = [&](qsizetype i) { return quint32(quint8(bytes.at(at + i))); };
        const quint32 length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (length > quint32(bytes.size() - at))
            return true;
        at += 12 + qsizetype(length);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Never a real display, whatever the calling shell has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    harness = new Harness;
    // In megabytes: the same bound for every picture, small enough that the fuzzer's memory limit
    // is never what stops a decode.
    QImageReader::setAllocationLimit(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy: the buffer must not read libFuzzer's memory after it reuses it.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (declaresMoreThanItHolds(bytes))
        return 0;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (announced.width() > largestSide || announced.height() > largestSide)
        return 0;
    const QImage image = reader.read();
    for (const int side : {1, 2, 3, 80, 250})
        checkSquare(image, side);
    return 0;
}
