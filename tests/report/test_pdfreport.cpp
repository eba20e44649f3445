#include "report/pdfreport.h"

#include "modalanswerer.h"
#include "report/reportfixtures.h"
#include "theme/theme.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QString pageText(const QString &pdf, int page)
{
    return popplerOutput(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                          QString::number(page), pdf, QStringLiteral("-")});
}

// Height in points of the first word box of the page whose text is word.
double wordHeight(const QString &pdf, int page, const QString &word)
{
    const QString html = popplerOutput(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    const QRegularExpression re(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" "
                                               "yMax=\"([\\d.]+)\">%1</word>")
                                    .arg(QRegularExpression::escape(word.toHtmlEscaped())));
    const QRegularExpressionMatch m = re.match(html);
    return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : -1;
}

// Whether the image holds a patch of pixels within tol of colour c in every channel.
bool holdsColour(const QImage &image, const QColor &c, int tol = 10)
{
    int hits = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= tol && std::abs(p.green() - c.green()) <= tol &&
                std::abs(p.blue() - c.blue()) <= tol && ++hits >= 12)
                return true;
        }
    }
    return false;
}

// Answers the model chooser: optionally "Selected models" with the given entries checked (all
// others unchecked), then OK or Cancel. What the chooser showed is kept in shown.
struct ChooserView {
    QString label;
    QStringList entries;
    QList<bool> checked;
    bool listEnabledAtStart = true;
    bool listEnabledWhenSelected = false;
};

ModalAnswerer::Answer chooser(ChooserView *shown, bool selected, const QList<int> &check, bool accept = true,
                              bool backToAll = false)
{
    return [=](QWidget *w) {
        auto *list = w->findChild<QListWidget *>();
        QRadioButton *all = nullptr;
        QRadioButton *some = nullptr;
        for (QRadioButton *r : w->findChildren<QRadioButton *>()) {
            if (r->text() == QLatin1String("All models"))
                all = r;
            if (r->text() == QLatin1String("Selected models"))
                some = r;
        }
        auto *buttons = w->findChild<QDialogButtonBox *>();
        if (!list || !all || !some || !buttons) {
            w->close();
            return;
        }
        if (shown) {
            if (auto *label = w->findChild<QLabel *>())
                shown->label = label->text();
            for (int i = 0; i < list->count(); ++i) {
                shown->entries << list->item(i)->text();
                shown->checked << (list->item(i)->checkState() == Qt::Checked);
            }
            shown->listEnabledAtStart = list->isEnabled() && all->isChecked();
        }
        if (selected || backToAll) {
            some->click();
            if (shown)
                shown->listEnabledWhenSelected = list->isEnabled();
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(check.contains(i) ? Qt::Checked : Qt::Unchecked);
        }
        if (backToAll)
            all->click();
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    };
}

} // namespace

class TestPdfReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modelsAtIndicesSkipsBadIndices();
    void images();
    void imagesFollowTheme();
    void realReports_data();
    void realReports();
    void chooserAndLimit();
    void saveDialogAndResult();
    void writeFailures();
    void fullDiskKeepsOldReport();

private:
    QTemporaryDir dir;
};

void TestPdfReport::initTestCase()
{
    QVERIFY(dir.isValid());
    for (const char *tool : {"pdfinfo", "pdfimages", "pdftotext", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP("poppler-utils are not installed");
    }
}

void TestPdfReport::modelsAtIndicesSkipsBadIndices()
{
    const QList<BoxModel> models = reportModels(3);
    const QList<BoxModel> picked = modelsAtIndices(models, {2, -1, 0, 3, 2});
    QCOMPARE(picked.size(), 3);
    QCOMPARE(picked.at(0).name, models.at(2).name);
    QCOMPARE(picked.at(1).name, models.at(0).name);
    QCOMPARE(picked.at(2).name, models.at(2).name);
}

void TestPdfReport::images()
{
    BoxModel loaded = reportModel(1);
    loaded.addedMass_g = 25;
    loaded.visible = false; // hidden on the page, drawn in the report
    const QList<BoxModel> models = {loaded, reportModel(0)};
    const QList<BoxModel> folded = {effectiveModel(loaded), effectiveModel(reportModel(0))};
    BoxModel bare = loaded;
    bare.addedMass_g = 0;
    const QSize size = reportImageSize;
    QCOMPARE(size, QSize(2000, 1150));

    const QImage spl = renderResponsePlot(models, 10, true, size).toImage();
    QCOMPARE(spl.size(), size);
    // The plots draw the added-mass copies, as the page's plots do.
    QCOMPARE(spl, renderResponsePlot(folded, 10, true, size).toImage());
    QVERIFY(spl != renderResponsePlot({bare, reportModel(0)}, 10, true, size).toImage());
    QVERIFY(spl != renderResponsePlot(models, 100, true, size).toImage());

    const QImage gd = renderGroupDelayPlot(models, size).toImage();
    QCOMPARE(gd.size(), size);
    QCOMPARE(gd, renderGroupDelayPlot(folded, size).toImage());
    QVERIFY(gd != renderGroupDelayPlot({bare, reportModel(0)}, size).toImage());

    const QImage volt = renderVoltagePlot(models, 10, false, size).toImage();
    QCOMPARE(volt, renderVoltagePlot(folded, 10, false, size).toImage());
    QVERIFY(volt != renderVoltagePlot(models, 10, true, size).toImage()); // two drivers: 20 W per driver
    const QImage exc = renderExcursionPlot(models, 10, false, size).toImage();
    QCOMPARE(exc.size(), size);
    QVERIFY(exc != renderExcursionPlot(models, 200, false, size).toImage());
    const QImage pv = renderPortVelocityPlot(models, 10, false, size).toImage();
    QCOMPARE(pv.size(), size);
    QVERIFY(pv != renderPortVelocityPlot(models, 200, false, size).toImage());

    // Every image differs from an empty plot: the chosen models are drawn.
    QVERIFY(spl != renderResponsePlot({}, 10, true, size).toImage());
}

void TestPdfReport::imagesFollowTheme()
{
    const QList<BoxModel> models = reportModels(2);
    Theme::instance()->setMode(Theme::Dark);
    const QColor dark = renderGroupDelayPlot(models, reportImageSize).toImage().pixelColor(3, 3);
    Theme::instance()->setMode(Theme::Light);
    const QColor light = renderGroupDelayPlot(models, reportImageSize).toImage().pixelColor(3, 3);
    const QString lightPdf = dir.filePath(QStringLiteral("light.pdf"));
    QCOMPARE(writeReportPdf(lightPdf, models, PdfExportOptions(), nullptr), FileWriteResult::Ok);
    Theme::instance()->setMode(Theme::Dark);
    QVERIFY2(dark.lightness() < 90, qPrintable(dark.name()));
    QVERIFY2(light.lightness() > 170, qPrintable(light.name()));
    QCOMPARE(popplerOutput(QStringLiteral("pdfinfo"), {lightPdf}).contains(QRegularExpression("Pages:\\s+5\\n")), true);
}

void TestPdfReport::realReports_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::newRow("1 model") << 1 << 5;
    QTest::newRow("3 models") << 3 << 5;
    QTest::newRow("10 models") << 10 << 6;
}

void TestPdfReport::realReports()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    const QList<BoxModel> models = reportModels(count);
    PdfExportOptions options;
    options.baseName = QStringLiteral("Acme & Co");
    options.appliedPower = 100;
    options.powerPerDriver = true;
    const QString pdf = dir.filePath(QStringLiteral("report%1.pdf").arg(count));
    QString reason;
    QCOMPARE(writeReportPdf(pdf, models, options, nullptr, &reason), FileWriteResult::Ok);

    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(info));

    // Five images of 2000 x 1150, two on page 2, two on page 3, one on page 4; drawn 1000 of
    // the writer's pixels wide (20/3 inch: 300 pixels per inch).
    const QStringList imageLines =
        popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n')).mid(2);
    QStringList images;
    for (const QString &l : imageLines) {
        if (!l.trimmed().isEmpty())
            images << l.simplified();
    }
    QCOMPARE(images.size(), 5);
    const int imagePages[] = {2, 2, 3, 3, 4};
    for (int i = 0; i < 5; ++i) {
        const QStringList f = images.at(i).split(QLatin1Char(' '));
        QCOMPARE(f.at(0).toInt(), imagePages[i]);
        QCOMPARE(f.at(3), QStringLiteral("2000"));
        QCOMPARE(f.at(4), QStringLiteral("1150"));
        QVERIFY2(std::abs(f.at(12).toInt() - 300) <= 2, qPrintable(images.at(i)));
    }

    // Page 1: title, meta line and legend; then the plots two by two; then the comparison.
    const QString p1 = pageText(pdf, 1);
    QVERIFY(p1.contains(QStringLiteral("Acme & Co")));
    QVERIFY(p1.contains(QStringLiteral("%1 model(s): Box 1 <0>").arg(count)));
    for (int i = 0; i < count; ++i) {
        QVERIFY2(p1.contains(QRegularExpression(QStringLiteral("M%1\\s+Box %1 <%2>").arg(i + 1).arg(i % 5))),
                 qPrintable(p1));
    }
    QVERIFY(!p1.contains(QStringLiteral("SPL Response")));
    const QString p2 = pageText(pdf, 2);
    QVERIFY(p2.contains(QStringLiteral("SPL Response")) && p2.contains(QStringLiteral("Group Delay")));
    const QString p3 = pageText(pdf, 3);
    QVERIFY(p3.contains(QStringLiteral("Voltage Demand")) && p3.contains(QStringLiteral("Cone Excursion")));
    const QString p4 = pageText(pdf, 4);
    QVERIFY(p4.contains(QStringLiteral("Port Velocity")));
    QVERIFY(!p4.contains(QStringLiteral("Model Comparison")));
    QString rest;
    for (int p = 5; p <= pages; ++p)
        rest += pageText(pdf, p);
    QVERIFY(pageText(pdf, 5).startsWith(QStringLiteral("Model Comparison")) ||
            pageText(pdf, 5).trimmed().startsWith(QStringLiteral("Model Comparison")));
    for (const char *s :
         {"Driver T/S", "Enclosure & Port", "Results & Output", "Parameter", "fs (Hz)", "Vas (L)", "# drivers", "Type",
          "Volume", "f3 (Hz)", "eta0 (%)", "Ref SPL 1W/1m (dB)", "Applied power (W)", "Passband SPL (dB)", "Xmax (mm)"})
        QVERIFY2(rest.contains(QString::fromLatin1(s)), s);
    QVERIFY(rest.contains(QStringLiteral("M%1").arg(count)));
    QVERIFY(rest.contains(QStringLiteral("Box %1 <").arg(count)));
    QVERIFY(!rest.contains(QStringLiteral("Xlim (mm)"))); // no model has a value

    // Text at its stated size on paper: the 22 pt title and the 8 pt legend.
    const double title = wordHeight(pdf, 1, QStringLiteral("Acme"));
    const double small = wordHeight(pdf, 1, QStringLiteral("M1"));
    QVERIFY2(title > 18 && title < 32, qPrintable(QString::number(title)));
    QVERIFY2(small > 6.5 && small < 12, qPrintable(QString::number(small)));

    // Each model's colour shows in the legend on page 1.
    const QString prefix = dir.filePath(QStringLiteral("page%1").arg(count));
    popplerOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix});
    const QImage page1(prefix + QStringLiteral("-1.png"));
    QVERIFY(!page1.isNull());
    for (const BoxModel &m : models)
        QVERIFY2(holdsColour(page1, m.color), qPrintable(m.color.name()));
}

void TestPdfReport::chooserAndLimit()
{
    QWidget parent;
    QList<BoxModel> eleven = reportModels(11);
    eleven[2].name.clear();

    ModalAnswerer empty;
    empty.press(QMessageBox::Ok);
    bool result = true;
    RUN_WITH(empty, result = exportPdfReport(&parent, {}, PdfExportOptions(), nullptr));
    QVERIFY(!result);
    QCOMPARE(empty.seen[0].title, QStringLiteral("PDF Export"));
    QCOMPARE(empty.seen[0].text, QStringLiteral("Add at least one model before exporting."));
    QCOMPARE(empty.seen[0].icon, QMessageBox::Information);

    // Cancelled chooser: nothing else happens.
    ChooserView shown;
    PdfExportOptions options;
    options.selectedIndices = {0, 4};
    ModalAnswerer cancelled;
    cancelled.then(chooser(&shown, false, {}, false));
    RUN_WITH(cancelled, result = exportPdfReport(&parent, eleven, options, nullptr));
    QVERIFY(!result);
    QCOMPARE(cancelled.seen.size(), 1);
    QCOMPARE(cancelled.seen[0].title, QStringLiteral("Export PDF Report"));
    QCOMPARE(shown.label, QStringLiteral("Which models should be included in the report?"));
    QCOMPARE(shown.entries.size(), 11);
    QCOMPARE(shown.entries.at(0), eleven.at(0).name);
    QCOMPARE(shown.entries.at(2), QStringLiteral("Model 3"));
    QCOMPARE(shown.checked.count(true), 2);
    QVERIFY(shown.checked.at(0) && shown.checked.at(4));
    QVERIFY(!shown.listEnabledAtStart);

    // All eleven: the limit message with 11, no save dialog.
    ModalAnswerer tooMany;
    tooMany.then(chooser(nullptr, false, {})).press(QMessageBox::Ok);
    RUN_WITH(tooMany, result = exportPdfReport(&parent, eleven, options, nullptr));
    QVERIFY(!result);
    QCOMPARE(tooMany.seen.size(), 2);
    QCOMPARE(tooMany.seen[1].title, QStringLiteral("PDF Export"));
    QCOMPARE(tooMany.seen[1].text,
             QStringLiteral("This report compares up to 10 models. You selected 11 \u2014 please choose 10 or fewer."));

    // "All models" after unchecking every box still takes all of them.
    ModalAnswerer backToAll;
    backToAll.then(chooser(&shown, false, {}, true, true)).press(QMessageBox::Ok);
    RUN_WITH(backToAll, result = exportPdfReport(&parent, eleven, options, nullptr));
    QVERIFY(backToAll.seen[1].text.contains(QStringLiteral("You selected 11")));

    // "Selected models" with nothing checked ends silently.
    ChooserView selectedView;
    ModalAnswerer none;
    none.then(chooser(&selectedView, true, {}));
    RUN_WITH(none, result = exportPdfReport(&parent, eleven, options, nullptr));
    QVERIFY(!result);
    QCOMPARE(none.seen.size(), 1);
    QVERIFY(selectedView.listEnabledWhenSelected);

    // Direct call: ascending indices of the checked entries.
    ModalAnswerer direct;
    direct.then(chooser(nullptr, true, {7, 1, 3}));
    QList<int> chosen;
    RUN_WITH(direct, chosen = chooseReportModels(&parent, eleven, {}));
    QCOMPARE(chosen, (QList<int>{1, 3, 7}));
}

void TestPdfReport::saveDialogAndResult()
{
    QWidget parent;
    const QList<BoxModel> models = reportModels(12);
    PdfExportOptions options;
    options.baseName = QStringLiteral("Acme_test");
    options.appliedPower = 10;

    // Ten of twelve chosen: written under exactly the typed name, without an added extension.
    const QString path = dir.filePath(QStringLiteral("ten models"));
    QString proposed;
    ModalAnswerer answers;
    answers.then(chooser(nullptr, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 11}))
        .chooseFile(path, &proposed)
        .press(QMessageBox::Ok);
    bool result = false;
    RUN_WITH(answers, result = exportPdfReport(&parent, models, options, nullptr));
    QVERIFY(result);
    QCOMPARE(answers.seen[1].title, QStringLiteral("Export PDF"));
    QCOMPARE(proposed, QDir::homePath() + QStringLiteral("/Acme_test.pdf"));
    QCOMPARE(answers.seen[2].title, QStringLiteral("PDF Export"));
    QCOMPARE(answers.seen[2].text, QStringLiteral("Report exported to ten models"));
    QCOMPARE(answers.seen[2].textFormat, Qt::PlainText);
    QVERIFY(readAll(path).startsWith("%PDF"));
    const QString p1 = pageText(path, 1);
    QVERIFY(p1.contains(QStringLiteral("10 model(s)")));
    QVERIFY(p1.contains(QStringLiteral("Box 12 <1>")));
    QVERIFY(!p1.contains(QStringLiteral("Box 10 <")));

    // An empty base name proposes "enclosure.pdf"; a cancelled save dialog writes nothing.
    options.baseName.clear();
    ModalAnswerer cancelled;
    cancelled.then(chooser(nullptr, true, {0})).then([&proposed](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        proposed = dialog ? dialog->selectedFiles().value(0) : QString();
        w->close();
    });
    RUN_WITH(cancelled, result = exportPdfReport(&parent, models, options, nullptr));
    QVERIFY(!result);
    QCOMPARE(proposed, QDir::homePath() + QStringLiteral("/enclosure.pdf"));
    QCOMPARE(cancelled.seen.size(), 2);
}

void TestPdfReport::writeFailures()
{
    QWidget parent;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
    ModalAnswerer answers;
    answers.then(chooser(nullptr, false, {})).chooseFile(missing).press(QMessageBox::Ok);
    bool result = true;
    RUN_WITH(answers, result = exportPdfReport(&parent, reportModels(2), PdfExportOptions(), nullptr));
    QVERIFY(!result);
    QCOMPARE(answers.seen[2].title, QStringLiteral("Export error"));
    QCOMPARE(answers.seen[2].icon, QMessageBox::Critical);
    QCOMPARE(answers.seen[2].text, QStringLiteral("Cannot open file for writing."));
    QVERIFY(!QFile::exists(missing));
}

void TestPdfReport::fullDiskKeepsOldReport()
{
#ifdef Q_OS_UNIX
    // A file-size limit makes the write fail half-way, as a full disk would (also for root).
    QWidget parent;
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    const QByteArray old("%PDF-1.4 the earlier report\n");
    QVERIFY(writeAll(path, old));
    const QList<BoxModel> models = reportModels(3);

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString reason;
    const FileWriteResult direct = writeReportPdf(path, models, PdfExportOptions(), nullptr, &reason);

    ModalAnswerer answers;
    // The save dialog asks before replacing the existing file.
    answers.then(chooser(nullptr, false, {})).chooseFile(path).press(QMessageBox::Yes).then([&saved](QWidget *w) {
        setrlimit(RLIMIT_FSIZE, &saved); // lifted before anything else is written
        qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
    });
    const bool result = exportPdfReport(&parent, models, PdfExportOptions(), nullptr);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(direct, FileWriteResult::WriteFailed);
    QVERIFY(!reason.isEmpty());
    QVERIFY(!result);
    QVERIFY(answers.done());
    QCOMPARE(answers.seen[3].title, QStringLiteral("Export error"));
    QCOMPARE(answers.seen[3].icon, QMessageBox::Critical);
    QVERIFY(answers.seen[3].text.startsWith(QStringLiteral("Cannot write file:")));
    QCOMPARE(readAll(path), old);
    const QStringList left = QDir(dir.path()).entryList({QStringLiteral("old.pdf*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{QStringLiteral("old.pdf")}); // no temporary file left
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

QTEST_MAIN(TestPdfReport)
#include "test_pdfreport.moc"
