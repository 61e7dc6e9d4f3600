#pragma once

// What a screen reader is told of the wallet's own controls where Qt's own interfaces say it wrong.
namespace AccessibleFields {

// A line edit says whether it can be typed into as it is now: a read-only one (the receive page's
// address, an NFT's id on its send page) is read-only and not editable, where Qt's own interface
// says both. Installed once, before any field is asked.
void install();

} // namespace AccessibleFields
