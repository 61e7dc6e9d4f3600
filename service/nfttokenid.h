#pragma once

#include <QString>

// An NFT transfer's "value" as its id: a plain decimal integer of any size, negative for a send,
// written back without leading zeros ("-007" gives "-7"). Anything else gives the empty text, which
// matches no NFT held: a sign other than a leading "-", blanks, a point, an exponent, digits other
// than ASCII, or a size of 0.
QString nftTokenId(const QString &value);

// The id of `tokenId` (as nftTokenId gives it) without its sign: the NFT a transfer moved.
QString nftIdDigits(const QString &tokenId);
