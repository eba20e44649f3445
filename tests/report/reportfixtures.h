#pragma once

#include "acoustics/boxmodel.h"
#include "plots/plotfixtures.h"
#include "theme/modelcolors.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// What the report tests share: a set of complete models of every type, and poppler's tools.

// Model i of a report set: the plot tests' driver (fs 30 Hz, Qes 0.4, Qms 4, Re 6 Ω, mms 50 g,
// BL 10 T·m, Sd 330 cm², Vas 87 L) in a box of type i % 5, with distinct sizes, names and
// palette colours; the cached results are computed as the enclosure page does.
inline BoxModel reportModel(int i)
{
    BoxModel m = plotDriver();
    m.name = QStringLiteral("Box %1 <%2>").arg(i + 1).arg(i % 5);
    m.autoName = false;
    m.encType = i % 5;
    m.volumeL = 40 + 10 * i;
    m.fb = 30 + i;
    m.volumeFront_L = 20 + i;
    m.fbFront = 70 + 2 * i;
    m.mainPort.shape = i % 2;
    m.numDrivers = 1 + i % 3;
    m.xmax_mm = 6 + i;
    m.color = modelColor(i);
    return computeModelResults(m, enclosureSpeedOfSound);
}

inline QList<BoxModel> reportModels(int count)
{
    QList<BoxModel> out;
    for (int i = 0; i < count; ++i)
        out.append(reportModel(i));
    return out;
}

// Runs a poppler tool and returns its standard output; empty with a warning on failure.
inline QString popplerOutput(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page of a PDF, laid out.
inline QString pageText(const QString &pdf, int page)
{
    return popplerOutput(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                          QString::number(page), pdf, QStringLiteral("-")});
}
