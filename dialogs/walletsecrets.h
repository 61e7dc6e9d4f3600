#pragma once

#include "store/passwordchange.h"

#include <QString>

#include <functional>

// What a page may ask of the wallet's password without holding it or the digest: whether a typed
// one is the wallet's, and a change to a new one. The main window answers from its database.
using PasswordCheck = std::function<bool(const QString &password)>;
using PasswordChanger = std::function<PasswordChange::Result(const QString &current, const QString &next)>;
