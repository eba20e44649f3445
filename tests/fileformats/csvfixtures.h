#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// What the CSV tests share: the header line an exported file starts with, written out here
// independently of the exporter, whole-file reads and writes for real files, and a child run
// of the test under a file-size limit.

inline const QString header = QStringLiteral(
    "id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,Qms,Qes,Qts,mms_kg,Rms,BL,"
    "Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,Vd_cm3,notes");

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Runs this test executable again with the environment variable set to value; output
// receives what it printed. Returns its exit code, -1 when it did not end within a minute.
inline int runSelfWith(const QString &variable, const QString &value, QByteArray &output)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000))
        return -1;
    output = child.readAllStandardOutput();
    return child.exitCode();
}

#ifdef Q_OS_UNIX
// Caps the size of every file this process writes at bytes, so that a longer write fails
// with EFBIG, as on a full disk (also for root). False when the limit could not be set.
inline bool limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &small) == 0;
}
#endif
