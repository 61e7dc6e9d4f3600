#pragma once

#include <QString>

// The values many tests share: a wallet as the service would make it, someone to pay, a token's
// contract and a password that passes the rules. One place, so a fixture changed for one test's
// sake is changed for all, or not at all.
namespace Fixtures {

// A well-formed address and the 52-character key the service gives with it.
inline const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
inline const QString walletKey = QStringLiteral("K1qCUgYmUQ0sgcM7m2R8xF938mGLRU71G8bQxpNBtwMhfG6THmhN");
// Another well-formed address, to send to.
inline const QString recipient = QStringLiteral("Zrecipient1L23456789abcdefghjkmnpq");
// A yrc20 token's contract.
inline const QString tokenContract = QStringLiteral("Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx");
inline const QString password = QStringLiteral("Secret1");

} // namespace Fixtures
