#pragma once

#include <QSize>

// Sizes the pages share, named once.
namespace GuiConstants {

// The height of a read-only text area that holds one long value: a transaction's id, a contract.
constexpr int valueAreaHeight = 90;
// The loading animation as every page shows it.
constexpr QSize loadingSize{80, 80};
// The side of the receive page's QR code.
constexpr int qrCodeSide = 256;

} // namespace GuiConstants
