#pragma once

#include <QString>

#include <functional>

// Where a page gets the wallet's private key at the moment it opens a send page. The token pages
// carry this instead of the key itself, so that no record, model or widget of theirs holds it; the
// main window unseals the key from its database each time.
using PrivateKeySource = std::function<QString()>;
