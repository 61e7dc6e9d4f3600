#pragma once

#include <QLatin1String>
#include <QString>

// The numbers and kinds the wallet's chain and its own rules fix, named once for every page that
// checks or writes them.
namespace WalletRules {

// A coin amount travels and shows with eight decimals: one satoshi is its smallest unit.
constexpr int coinDecimals = 8;
constexpr double satoshi = 0.00000001;
// A token quantity, or an NFT's id, travels in a send with six decimals.
constexpr int tokenSendDecimals = 6;

// The shortest password that seals a key.
constexpr int minimumPasswordLength = 6;
// The words of a mnemonic phrase the service derives a key from.
constexpr int mnemonicWords = 24;

// What a record of the account is of, by the service's "type" text.
enum class TokenKind {
    Other,    // the coin, or a type the wallet does not know
    Yrc20,    // a fungible token
    Yrc721,   // an NFT collection, or one of its NFTs
};

inline const QLatin1String yrc20Type{"yrc20"};
inline const QLatin1String yrc721Type{"yrc721"};

inline TokenKind tokenKind(const QString &type)
{
    if (type == yrc20Type)
        return TokenKind::Yrc20;
    if (type == yrc721Type)
        return TokenKind::Yrc721;
    return TokenKind::Other;
}

} // namespace WalletRules
