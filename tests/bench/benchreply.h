#pragma once

#include <QByteArray>

// The benchmarks' getaddressformobile reply of a busy account: coin, yrc20 and yrc721 transfers
// mixed, in no particular time order, and 20 tokens.
namespace BenchReply {

constexpr int yrc20Count = 15;
constexpr int yrc721Count = 5;

// `balance` tells two otherwise equal replies apart.
QByteArray generated(int transferCount, double balance);

} // namespace BenchReply
