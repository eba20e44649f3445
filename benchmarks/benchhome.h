#pragma once

// Every benchmark runs in a home of its own: made before the application object, HOME and
// the XDG folders point into a temporary folder, and the program's names are set, so that
// no settings file, database or cache of the user who runs it is read or written. A child
// process started by a benchmark inherits its parent's home (and any folder the parent
// pointed elsewhere for it) rather than making another.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>

class BenchHome {
public:
    BenchHome()
    {
        if (qEnvironmentVariableIsSet(marker)) {
            m_path = qEnvironmentVariable(marker);
        } else {
            m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvane-bench-XXXXXX"));
            if (!m_dir->isValid()) {
                std::fprintf(stderr, "cannot make a temporary home: %s\n", qPrintable(m_dir->errorString()));
                std::exit(1);
            }
            m_path = m_dir->path();
            point("HOME", QString());
            point("XDG_CONFIG_HOME", QStringLiteral("config"));
            point("XDG_DATA_HOME", QStringLiteral("data"));
            point("XDG_CACHE_HOME", QStringLiteral("cache"));
            point("XDG_STATE_HOME", QStringLiteral("state"));
            point("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
            qputenv(marker, QFile::encodeName(m_path));
        }
        QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
        QCoreApplication::setOrganizationDomain(QStringLiteral("orvane.local"));
        QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    }
    BenchHome(const BenchHome &) = delete;
    BenchHome &operator=(const BenchHome &) = delete;

    // The temporary home's folder.
    QString path() const { return m_path; }

private:
    static constexpr const char *marker = "ORVANE_BENCH_HOME";

    // The variable at a new folder under the home (the home itself when sub is empty),
    // private to this user as the runtime folder must be.
    void point(const char *variable, const QString &sub)
    {
        const QString folder = sub.isEmpty() ? m_path : m_path + QLatin1Char('/') + sub;
        if (!sub.isEmpty()) {
            QDir().mkpath(folder);
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        }
        qputenv(variable, QFile::encodeName(folder));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};
