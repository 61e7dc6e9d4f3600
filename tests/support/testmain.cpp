#include "support/testmain.h"

#include "service/servicesettings.h"
#include "support/uitest.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {
TestEnvironment *current = nullptr;
}

TestEnvironment::TestEnvironment()
{
    if (!m_home.isValid())
        qFatal("cannot create a temporary home");
    QDir(m_home.path()).mkpath(QStringLiteral("Documents"));
    QDir(m_home.path()).mkpath(QStringLiteral(".config"));
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (m_home.path() + QStringLiteral("/.cache")).toLocal8Bit());
    // Where the running wallet's socket goes: the test's own, as a session's is, so tests that run
    // side by side never meet.
    const QString runtime = m_home.path() + QStringLiteral("/runtime");
    QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // With an empty proxy setting the wallet takes the system's proxy; the tests talk to their own
    // loopback services, whatever proxy the machine they run on has.
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
        qunsetenv(name);
    // Repetitions in tests are about their count and order, not about the second users wait.
    ServiceSettings::setRetryPauseMs(UiTest::retryPauseMs);
    current = this;
}

QString TestEnvironment::documents() const
{
    return m_home.path() + QStringLiteral("/Documents");
}

QString TestEnvironment::configHome() const
{
    return m_home.path() + QStringLiteral("/.config");
}

TestEnvironment *TestEnvironment::instance()
{
    return current;
}
