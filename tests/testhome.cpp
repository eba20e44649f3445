// Linked into every test program: a test run by hand, outside ctest, still gets a home of its
// own, so no test reads or writes the settings, database or folders of the user who runs it.
// Set before main, ahead of every QSettings and QStandardPaths; child processes inherit it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace {

struct TestHome {
    std::unique_ptr<QTemporaryDir> folder;

    TestHome()
    {
        // ctest sets one up (in the build tree); a child of a test shares its parent's.
        if (qEnvironmentVariableIsSet("ORVANE_TEST_HOME"))
            return;
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvane-test-home-XXXXXX"));
        if (!folder->isValid())
            qFatal("Cannot make a temporary home for the test: %s", qPrintable(folder->errorString()));
        const QString home = folder->path();
        const QString runtime = home + QStringLiteral("/runtime");
        if (!QDir().mkpath(runtime) ||
            !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qFatal("Cannot make the test's runtime folder %s", qPrintable(runtime));
        const auto set = [](const char *name, const QString &path) { qputenv(name, QFile::encodeName(path)); };
        set("ORVANE_TEST_HOME", home);
        set("HOME", home);
        set("XDG_CONFIG_HOME", home + QStringLiteral("/config"));
        set("XDG_DATA_HOME", home + QStringLiteral("/data"));
        set("XDG_CACHE_HOME", home + QStringLiteral("/cache"));
        set("XDG_RUNTIME_DIR", runtime);
    }
};

const TestHome testHome;

} // namespace
