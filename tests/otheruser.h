#pragma once

// This test program run again as a child: one case of its child object, as this user or by a
// user whom file permissions bind (OtherUserChild). Root may write anything, so as root the child drops to user and
// group 65534 (nobody). That user may not reach the program where it was built (a clone in a private folder), so the
// child runs a copy of it in a folder every user may enter; Qt and the other libraries
// are the system's.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <unistd.h>
#endif

class OtherUserChild {
public:
    OtherUserChild()
    {
#ifdef Q_OS_UNIX
        dropRoot = geteuid() == 0;
#endif
        program = QCoreApplication::applicationFilePath();
        if (!dropRoot)
            return;
        if (!folder.isValid()) {
            problem = QStringLiteral("no temporary folder for the copy of the test program");
            return;
        }
        const QString copy = folder.filePath(QFileInfo(program).fileName());
        if (!QFile::setPermissions(folder.path(), enterableByAll) || !QFile::copy(program, copy) ||
            !QFile::setPermissions(copy, enterableByAll)) {
            problem = QStringLiteral("cannot copy the test program to %1").arg(folder.path());
            return;
        }
        program = copy;
        if (!reachableByAll(folder.path()))
            problem = QStringLiteral("other users cannot enter the temporary folder %1").arg(QDir::tempPath());
    }

    // Empty when the child can run; otherwise why not (for QSKIP).
    QString whyNot() const
    {
        return problem;
    }
    bool asOtherUser() const
    {
        return dropRoot;
    }

    // Read and entered by every user, written by the owner: a folder the child may enter, a
    // program it may run.
    static constexpr QFile::Permissions enterableByAll{QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                       QFile::ExeOther};

    // Opens the folder to every user; false when it, or a folder above it, stays closed to them.
    static bool openToAll(const QString &path)
    {
        return QFile::setPermissions(path, enterableByAll) && reachableByAll(path);
    }

    // Folders from the given one up to the root that other users must be able to enter
    // for the child to reach a file there; false when one of them cannot be.
    static bool reachableByAll(const QString &path)
    {
        for (QString d = QFileInfo(path).absoluteFilePath();; d = QFileInfo(d).path()) {
            if (!(QFileInfo(d).permissions() & QFile::ExeOther))
                return false;
            if (QFileInfo(d).isRoot() || d == QFileInfo(d).path())
                return true;
        }
    }

    // Starts one case of the program's child object (see ORVANE_TEST_MAIN_WITH_CHILDREN).
    void startCase(QProcess &child, const QString &slot, QProcessEnvironment env)
    {
        start(child, {QString::fromLatin1(childSwitch), slot}, std::move(env));
    }
    static constexpr const char *childSwitch = "--child";

    // Runs the current test case (its data row too) again as the other user; empty when it
    // passed there, otherwise the child's output.
    QString rerunCurrentCase(QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        const QString function = QString::fromLatin1(QTest::currentTestFunction());
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        const QString testCase = tag.isEmpty() ? function : function + QLatin1Char(':') + tag;
        const QString passed = QStringLiteral("::%1(%2)\n").arg(function, tag);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        start(child, {testCase}, std::move(env));
        if (!child.waitForFinished(120000))
            return QStringLiteral("the child did not finish: ") + child.errorString();
        const QString out = QString::fromLocal8Bit(child.readAll());
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
            !out.contains(QLatin1String(" passed, 0 failed, 0 skipped")) || !out.contains(passed) ||
            !out.contains(QLatin1String("PASS   : ")))
            return out.isEmpty() ? QStringLiteral("the child exited with %1").arg(child.exitCode()) : out;
        return {};
    }

    // Starts the child with the arguments and the environment (the caller's additions in env).
    void start(QProcess &child, const QStringList &arguments, QProcessEnvironment env)
    {
        child.setWorkingDirectory(QFileInfo(program).path());
#ifdef Q_OS_UNIX
        if (dropRoot) {
            // Root's home and runtime folder are out of the other user's reach: it gets its own.
            const QString home = folder.filePath(QStringLiteral("home"));
            const QString runtime = folder.filePath(QStringLiteral("runtime"));
            if (QDir().mkpath(home) && QDir().mkpath(runtime) &&
                chown(home.toLocal8Bit().constData(), 65534, 65534) == 0 &&
                chown(runtime.toLocal8Bit().constData(), 65534, 65534) == 0 &&
                QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
                if (!env.contains(QStringLiteral("HOME")) || env.value(QStringLiteral("HOME")) == QDir::homePath())
                    env.insert(QStringLiteral("HOME"), home);
                env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
            } else {
                env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            }
            child.setChildProcessModifier([] {
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                    _exit(90);
            });
        }
#endif
        child.setProcessEnvironment(env);
        child.start(program, arguments);
    }

private:
    QTemporaryDir folder;
    QString program;
    QString problem;
    bool dropRoot = false;
};

// For a case that needs file permissions to bind: as root, runs it again as the other user,
// checks that it passed there and returns; otherwise the case goes on.
#define ORVANE_RUN_AS_OTHER_USER()                                                                                     \
    do {                                                                                                               \
        OtherUserChild otherUser_;                                                                                     \
        if (otherUser_.asOtherUser()) {                                                                                \
            if (!otherUser_.whyNot().isEmpty())                                                                        \
                QSKIP(qPrintable(otherUser_.whyNot()));                                                                \
            const QString failure_ = otherUser_.rerunCurrentCase();                                                    \
            QVERIFY2(failure_.isEmpty(), qPrintable(failure_));                                                        \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

// What a child case hands its parent. In a child (see ORVANE_TEST_MAIN_WITH_CHILDREN) the test
// log goes to standard error, so standard output carries the child's report alone.
class ChildCaseReport {
public:
    // Called once by a child before its test run.
    static void keepOutputForReport()
    {
#ifdef Q_OS_UNIX
        std::fflush(stdout);
        const int out = dup(STDOUT_FILENO);
        if (out >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0)
            channel() = out;
#endif
    }

    // Writes text to the parent whole; false when the channel refused it.
    static bool write(const QByteArray &text)
    {
#ifdef Q_OS_UNIX
        for (qsizetype done = 0; done < text.size();) {
            const ssize_t written = ::write(channel(), text.constData() + done, size_t(text.size() - done));
            if (written <= 0)
                return false;
            done += written;
        }
        return true;
#else
        return std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) &&
               std::fflush(stdout) == 0;
#endif
    }

private:
    static int &channel()
    {
        static int descriptor = 1;
        return descriptor;
    }
};

// Starts one child case of this program as this same user, with the caller's additions in env.
inline void startChildCase(QProcess &child, const QString &slot, const QProcessEnvironment &env)
{
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(OtherUserChild::childSwitch), slot});
}

// A finished child case: its exit code (-1 when it did not end in time), its report and its
// test log.
struct ChildCaseRun {
    int exitCode = -1;
    QByteArray report;
    QByteArray log;
};

// Runs one child case of this program as this same user and waits for it.
inline ChildCaseRun runChildCase(const QString &slot, const QProcessEnvironment &env, int timeoutMs = 60000)
{
    QProcess child;
    startChildCase(child, slot, env);
    ChildCaseRun run;
    const bool finished = child.waitForFinished(timeoutMs);
    run.report = child.readAllStandardOutput();
    run.log = child.readAllStandardError();
    if (finished && child.exitStatus() == QProcess::NormalExit)
        run.exitCode = child.exitCode();
    else if (run.log.isEmpty())
        run.log = child.errorString().toLocal8Bit();
    return run;
}

// main() of a test program with child cases: "program --child slot" runs that slot of
// ChildObject (whose slots are the child cases, each reporting through ChildCaseReport) and
// exits; otherwise the tests of TestObject run, so the child cases never show among them.
#define ORVANE_TEST_MAIN_WITH_CHILDREN(TestObject, ChildObject)                                                        \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        const bool childCase = argc > 2 && qstrcmp(argv[1], OtherUserChild::childSwitch) == 0;                         \
        if (!childCase)                                                                                                \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                         \
        QTEST_MAIN_SETUP()                                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        if (childCase) {                                                                                               \
            ChildCaseReport::keepOutputForReport();                                                                    \
            ChildObject children;                                                                                      \
            argv[1] = argv[0];                                                                                         \
            return QTest::qExec(&children, argc - 1, argv + 1);                                                        \
        }                                                                                                              \
        TestObject tc;                                                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
