#pragma once

#include <QString>
#include <QtGlobal>

// The largest NFT id carried exactly: the send page holds the id as a double, and a double holds
// every integer up to 2^53 but not all of those above it.
constexpr qint64 maxNftTokenId = qint64(1) << 53;

// An NFT transfer's "value" as its id: a plain decimal integer, negative for a send, whose size is
// 1 to maxNftTokenId. Anything else reads as 0, which matches no NFT held: a sign other than a
// leading "-", blanks, a point, an exponent, digits other than ASCII, or a size beyond the limit.
qint64 nftTokenId(const QString &value);
