#pragma once

// This test program run again as a child, by a user whom file permissions bind. Root may
// write anything, so as root the child drops to user and group 65534 (nobody). That user
// may not reach the program where it was built (a clone in a private folder), so the
// child runs a copy of it in a folder every user may enter; Qt and the other libraries
// are the system's.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
        const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        const QString copy = folder.filePath(QFileInfo(program).fileName());
        if (!QFile::setPermissions(folder.path(), all) || !QFile::copy(program, copy) ||
            !QFile::setPermissions(copy, all)) {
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

    // Starts the child with the arguments and the environment (the caller's additions in env).
    void start(QProcess &child, const QStringList &arguments, QProcessEnvironment env)
    {
        child.setWorkingDirectory(QFileInfo(program).path());
#ifdef Q_OS_UNIX
        if (dropRoot) {
            // The test's own runtime folder belongs to root.
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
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
