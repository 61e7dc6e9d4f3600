#pragma once

#include <QString>

#include <optional>

// The program's few options, read before any window exists: --help and --version print and end
// the run, an option it does not know prints the help to stderr and ends it with status 2. One
// argument may be a payment link (mvk:…), for the window to open.
namespace CommandLine {

// The status to end the run with, or nothing when the wallet is to start; then `link` holds the
// payment link given, if any.
std::optional<int> answer(int argc, char *argv[], QString *link = nullptr);

// The version as the package gives it ("0.5~beta") and as the settings page says it ("0.5 Beta").
const char *version();
QString versionForDisplay();

} // namespace CommandLine
