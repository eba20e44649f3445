/*
 * Drives the enclosure page inside the full main window over a database file in a fresh home
 * directory. Before each test, init makes the home and stores one example driver, whose id the
 * tests bind models to; each test then opens the window through showWindow and reads the page's
 * widgets and models through probe(). Modal boxes and file choosers are answered by a
 * ModalAnswerer set up before the action that raises them. cleanup destroys the window before
 * removing the home, so nothing in the window still holds the database file when its directory
 * goes away.
 */
#include "app/mainwindow.h"
#include "app/windowfixture.h"
#include "drivertable.h"

#include "core/driverdatabase.h"
#include "drivers/driverdetailwidget.h"
#include "drivers/driverlistwidget.h"
#include "enclosure/enclosurefixture.h"
#include "enclosure/enclosurelogic.h"
#include "enclosure/enclosurewidget.h"
#include "entry/datasheetentrywidget.h"
#include "keyboard.h"
#include "modalanswerer.h"
#include "plots/plots.h"
#include "testsupport.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The roads through the enclosure page, driven in the real main window on a real database
// file: a stored driver used from the list and from the detail page arrives as a bound model;
// an edit recomputes the read-outs, the list text and the plot at once; View Parameters… and
// Edit open the driver on the datasheet form.
// Sealed box, fs 30 Hz, Qts 0.4, Qes 0.45, Vas 50 L (python3 closed forms): 40 L gives alpha
// 1.25, fc 45, qtc 0.6, f3 51.0; 25 L gives alpha 2, fc 51.96, qtc 0.693, f3 53.06, eta0
// 0.291 %, spl 86.66.

namespace {

// Stores the example driver in the default database and returns the id it was given, or −1 when
// storing reports an error.
int seed()
{
    QList<DriverRecord> drivers{exampleDriver()};
    // The call reports failure by a non-empty message; on success it fills in the stored record's
    // id, which is read back from the list.
    if (!storeInDefaultDatabase(drivers).isEmpty())
        return -1;
    return drivers.first().id;
}

} // namespace

// Each test starts with its own home, database and window; driverId holds the id of the driver
// seeded for the test.
class TestEnclosureRoads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedDriverArrivesFromListAndDetail();
    void anEditRecomputesAtOnce();
    void viewParametersThenEdit();
    void quitAsksFirst_data();
    void quitAsksFirst();
    void overwrittenDatabaseLeavesManualEntries();
    void editedDriverKeepsTheModelAndSaysSo();

private:
    // Builds and shows the window into the window member, so cleanup destroys it after every test.
    MainWindow *openWindow();
    // The window holds a single enclosure page, so the first match is the page under test.
    EnclosureWidget *enclosure() { return window->findChild<EnclosureWidget *>(); }
    // The six read-outs in a fixed order: alpha, fc, qtc, f3, eta0 and SPL, as they appear in the
    // list compared against them.
    QStringList readouts()
    {
        EnclosureWidget *e = enclosure();
        return {probe(e).alphaValue()->text(), probe(e).fcValue()->text(),   probe(e).qtcValue()->text(),
                probe(e).f3Value()->text(),    probe(e).eta0Value()->text(), probe(e).splValue()->text()};
    }

    // Opens the current model's driver on the datasheet form (View Parameters…, Edit), sets
    // the box or the make, saves, and comes back to the enclosure page.
    void editOnDatasheet(const char *box, const QString &typed);

    // The temporary home owns the database file; it must outlive the window.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<MainWindow> window;
    // Stays −1 until init has seeded the driver.
    int driverId = -1;
};

void TestEnclosureRoads::initTestCase()
{
    startLikeTheProgram();
}

void TestEnclosureRoads::init()
{
    // The home must be in place before the database path is worked out, so the path below can be
    // checked to lie inside it.
    home = freshHome();
    QVERIFY(home);
    // A database path outside the temporary home would write into the user's real data; the test
    // stops here if so.
    QVERIFY(defaultDatabasePath().startsWith(home->path()));
    // Seeding runs after the home is set, so each test starts with exactly one stored driver.
    driverId = seed();
    QVERIFY(driverId >= 0);
}

void TestEnclosureRoads::cleanup()
{
    // The window goes first: it holds the open database, which lives in the home removed next.
    window.reset();
    home.reset();
}

MainWindow *TestEnclosureRoads::openWindow()
{
    return showWindow(window);
}

void TestEnclosureRoads::storedDriverArrivesFromListAndDetail()
{
    MainWindow *w = openWindow();
    EnclosureWidget *page = enclosure();
    QCOMPARE(pageIndex(w), 0);
    // The window starts with no model at all, before any driver is chosen.
    QVERIFY(probe(page).models().isEmpty());
    // Two entries: the row of no driver and the one seeded driver.
    QCOMPARE(probe(page).driverCombo()->count(), 2);

    // From the list.
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    auto *list = w->driverListPage();
    auto *table = list->findChild<QTableView *>(QStringLiteral("driverTable"));
    QCOMPARE(table->model()->rowCount(), 1);
    // The table's first cell is clicked at its centre, as a user would, to select the only row.
    const QRect cell = table->visualRect(cellAt(table, 0, 0).index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Use for Enclosure returns to the enclosure page (index 0) with one model bound to the seeded
    // driver.
    QTest::mouseClick(buttonWithText(list, QStringLiteral("Use for Enclosure")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 0);
    // The model took the driver's Vas of 50 L and a 40 L sealed box, so alpha is 50/40 = 1.25, as
    // the note at the top works out.
    QCOMPARE(probe(page).models().size(), 1);
    QCOMPARE(probe(page).models().at(0).driverId, driverId);
    QCOMPARE(probe(page).models().at(0).Vas_L, 50.0);
    QCOMPARE(probe(page).modelList()->count(), 1);
    QCOMPARE(probe(page).modelList()->item(0)->text(),
             QStringLiteral("Acme W12 / 40 L / sealed  [Fc=45.0, Qtc=0.600]"));
    // The combo names the bound driver with its fs and Qts to one and three decimals.
    QCOMPARE(probe(page).driverCombo()->currentText(), QStringLiteral("Acme W12  (f\u209B=30.0, Qts=0.400)"));
    QCOMPARE(readouts().mid(0, 3), QStringList({"1.250", "45.00", "0.600"}));
    QVERIFY(probe(page).viewParamsButton()->isEnabled());
    // A bound model shows fs read-only: its value comes from the stored driver.
    QVERIFY(probe(page).fsSpin()->isReadOnly());

    // From the detail page.
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    // A real double click starts with a plain click on the same cell; the double click alone opens
    // the detail page, index 2.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(pageIndex(w), 2);
    auto *detail = w->driverDetailPage();
    QTest::mouseClick(buttonWithText(detail, QStringLiteral("Use for Enclosure")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 0);
    QCOMPARE(probe(page).models().size(), 2);
    // The second model is added after the first and becomes the current one, in the model list
    // too.
    QCOMPARE(probe(page).currentIndex(), 1);
    QCOMPARE(probe(page).modelList()->currentRow(), 1);
    QCOMPARE(probe(page).models().at(1).driverId, driverId);
    // Each model takes the colour of its position, so the second one gets colour 1.
    QCOMPARE(probe(page).models().at(1).color, modelColor(1));
}

void TestEnclosureRoads::anEditRecomputesAtOnce()
{
    MainWindow *w = openWindow();
    EnclosureWidget *page = enclosure();
    // Two models from the same driver: the second becomes current and the edit below goes to it,
    // leaving the first as a reference.
    page->useDriver(driverId);
    page->useDriver(driverId);
    QCOMPARE(pageIndex(w), 0);
    // Tab 0 holds the response plot; it must be the shown tab so the grab below paints it.
    probe(page).plotTabs()->setCurrentIndex(0);
    // A picture of the plot before the edit, to show that the edit redraws it.
    const QImage before = probe(page).plotSlot(PlotId::Response).plot->grab().toImage();
    const BoxModel other = probe(page).models().at(0);

    // Typing a new volume changes only the current model, the second one, at index 1.
    typeInto(probe(page).boxVolumeSpin(), QStringLiteral("25"));
    // At 25 L alpha is 50/25 = 2 and fc is 30·√3 ≈ 51.96, as the note at the top works out.
    QCOMPARE(readouts(), QStringList({"2.000", "51.96", "0.693", "53.06", "0.291", "86.66"}));
    // The list text rounds fc to one decimal, so 51.96 reads 52.0.
    QCOMPARE(probe(page).modelList()->item(1)->text(),
             QStringLiteral("Acme W12 / 25 L / sealed  [Fc=52.0, Qtc=0.693]"));
    // The plot differs from the picture taken before, with no extra step after typing.
    QVERIFY(probe(page).plotSlot(PlotId::Response).plot->grab().toImage() != before);
    // The other model is left as it was.
    QCOMPARE(probe(page).models().at(0).volumeL, other.volumeL);
    QCOMPARE(probe(page).models().at(0).fc, other.fc);
    QCOMPARE(probe(page).modelList()->item(0)->text(),
             QStringLiteral("Acme W12 / 40 L / sealed  [Fc=45.0, Qtc=0.600]"));
}

void TestEnclosureRoads::viewParametersThenEdit()
{
    MainWindow *w = openWindow();
    EnclosureWidget *page = enclosure();
    page->useDriver(driverId);
    // The answerer waits for the parameters dialog; the lambda notes its title and presses Edit
    // inside it.
    ModalAnswerer answer;
    QString title;
    answer.then([&](QWidget *dialog) {
        title = dialog->windowTitle();
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Edit")), Qt::LeftButton);
    });
    QTest::mouseClick(probe(page).viewParamsButton(), Qt::LeftButton);
    // The dialog must have come up and been answered before the checks go on.
    QVERIFY(answer.done());
    QCOMPARE(title, QStringLiteral("Acme W12 \u2014 Driver Parameters"));
    // Edit leads to the datasheet form, index 4, filled with the model's driver.
    QCOMPARE(pageIndex(w), 4);
    auto *datasheet = w->datasheetPage();
    QStringList texts;
    for (QLineEdit *edit : datasheet->findChildren<QLineEdit *>())
        texts << edit->text();
    QVERIFY(texts.contains(QStringLiteral("Acme")));
    QVERIFY(texts.contains(QStringLiteral("W12")));
    // No dialog may stay open once Edit has moved to the form.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestEnclosureRoads::quitAsksFirst_data()
{
    QTest::addColumn<int>("onPage");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer"); // a button, or the key pressed in the box
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("closed");
    // Each row gives how many models are made, whether they are saved to a project, whether one is
    // edited after saving, how the quit box is answered, the question expected and whether the
    // window closes.
    QTest::newRow("no model: no question") << 0 << false << false << QString() << QString() << true;
    QTest::newRow("one new model, No") << 1 << false << false << "No"
                                       << "Quit and discard the changes to 1 model?" << false;
    QTest::newRow("two new models, Yes") << 2 << false << false << "Yes"
                                         << "Quit and discard the changes to 2 models?" << true;
    QTest::newRow("Escape is No") << 2 << false << false << "Escape"
                                  << "Quit and discard the changes to 2 models?" << false;
    QTest::newRow("Enter is No") << 2 << false << false << "Enter"
                                 << "Quit and discard the changes to 2 models?" << false;
    // Once saved to a project no model has changes, so the window closes without asking.
    QTest::newRow("saved: no question") << 2 << true << false << QString() << QString() << true;
    // After saving, only the edited model has changes, so the count in the question is 1.
    QTest::newRow("saved, then one edited") << 2 << true << true << "No"
                                            << "Quit and discard the changes to 1 model?" << false;
}

// Closing the window with models that no file holds as they are asks first; only Yes quits.
void TestEnclosureRoads::quitAsksFirst()
{
    QFETCH(int, onPage);
    QFETCH(bool, saved);
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(bool, closed);
    MainWindow *w = openWindow();
    EnclosureWidget *page = enclosure();
    // Each useDriver call adds one more model bound to the seeded driver.
    for (int i = 0; i < onPage; ++i)
        page->useDriver(driverId);
    // Saving both models to one project file clears their unsaved state; the chooser is given the
    // file to write.
    if (saved) {
        ModalAnswerer save(page);
        save.chooseFile(QDir(home->path()).filePath(QStringLiteral("both.orproj")));
        RUN_WITH(save,
                 QTest::mouseClick(buttonWithText(page, QStringLiteral("Save Project  ·  .orproj")), Qt::LeftButton));
    }
    // Typing a volume edits the current model, the last one made, after the save.
    if (edited)
        typeInto(probe(page).boxVolumeSpin(), QStringLiteral("25"));

    // The answerer is made before close so it meets the quit box if one comes.
    ModalAnswerer answers(w);
    // Escape and Enter are pressed in the box itself; both rows expect the window to stay open, so
    // Enter selects the default No.
    if (answer == QLatin1String("Escape") || answer == QLatin1String("Enter")) {
        const Qt::Key key = answer == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return;
        answers.then([key](QWidget *box) { QTest::keyClick(box, key); });
    } else if (!answer.isEmpty()) {
        answers.click(answer);
    }
    bool accepted = false;
    // close() returns whether the window accepted closing.
    RUN_WITH(answers, accepted = w->close());
    QCOMPARE(accepted, closed);
    QCOMPARE(w->isVisible(), !closed);
    // Exactly one box when a question is expected, none otherwise.
    QCOMPARE(answers.seen.size(), int(!question.isEmpty()));
    if (!question.isEmpty()) {
        const ModalAnswerer::Seen &asked = answers.seen.first();
        QCOMPARE(asked.title, QStringLiteral("Quit"));
        QCOMPARE(asked.text, question);
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.textFormat, Qt::PlainText);
        QCOMPARE(asked.buttons.size(), 2);
        // Two buttons with No as the default, so a stray Enter keeps the window.
        QCOMPARE(asked.defaultButton, QStringLiteral("No"));
    }
    // Kept open, the models are all still there.
    if (!closed)
        QCOMPARE(probe(page).models().size(), onPage);
}

// "Overwrite database" numbers the drivers from 1 again: the model bound to id 2 made with
// another driver is a manual entry now, with its own values and excursion limits, and says so.
void TestEnclosureRoads::overwrittenDatabaseLeavesManualEntries()
{
    // A second driver with its own fs and excursion limits, stored after the seeded one so its id
    // is higher.
    DriverRecord second = exampleDriver(QStringLiteral("Beta"), QStringLiteral("B10"));
    second.fs = 41;
    second.Xmax = 10;
    second.Xlim = 18;
    QList<DriverRecord> more{second};
    // An empty message means the store worked and the id below is filled in.
    QCOMPARE(storeInDefaultDatabase(more), QString());
    const int secondId = more.first().id;
    QVERIFY(secondId > driverId);
    MainWindow *w = openWindow();
    EnclosureWidget *page = enclosure();
    // The model is bound to the second driver and takes its Xmax.
    page->useDriver(secondId);
    QCOMPARE(probe(page).models().at(0).xmax_mm, 10.0);

    // Two rows: after the overwrite they take ids 1 and 2 again, so the model's id now belongs to
    // another driver.
    const QString csv = QDir(home->path()).filePath(QStringLiteral("bulk.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // vas, mms and sd are given in m³, kg and m²; xmax and xlim in mm.
    file.write("make,model,re,fs,qts,qes,qms,vas_m3,mms_kg,bl,sd_m2,xmax_mm,xlim_mm\n"
               "Bulk 001,M1,6,26,0.292,0.31,5,0.09,0.04,9,0.03,5,10\n"
               "Bulk 002,M2,6,27,0.3,0.32,5,0.08,0.04,9,0.03,5,10\n");
    file.close();
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    ModalAnswerer answers(w);
    // The answers go out in the order the boxes come: choose Overwrite database, confirm with Yes,
    // then close the report with Ok.
    answers.click(QStringLiteral("Overwrite database")).press(QMessageBox::Yes).press(QMessageBox::Ok);
    // The import is started directly with the file, so no file chooser is answered.
    RUN_WITH(answers, w->driverListPage()->importCsvFrom(csv));
    QTest::mouseClick(navButton(w, QStringLiteral("Enclosure Model")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 0);

    // The page keeps the model, but it no longer points at any stored driver.
    const BoxModel &m = probe(page).models().at(0);
    // −1 marks a manual entry: the model is no longer bound to any id.
    QCOMPARE(m.driverId, -1);
    QCOMPARE(m.fs, 41.0);
    QCOMPARE(m.xmax_mm, 10.0);
    QCOMPARE(m.xlim_mm, 18.0);
    QCOMPARE(probe(page).driverCombo()->currentText(), QStringLiteral("(manual entry)"));
    QCOMPARE(probe(page).fsSpin()->value(), 41.0);
    // The status line carries a tool tip besides its text.
    QCOMPARE(probe(page).fileStatusLabel()->toolTip().isEmpty(), false);
    QCOMPARE(probe(page).fileStatusLabel()->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
             QStringLiteral("'Beta B10 / 40 L / sealed' is now a manual entry: its driver is not in the database as "
                            "it was."));
    // A manual entry has no stored driver to show, so View Parameters… is off.
    QVERIFY(!probe(page).viewParamsButton()->isEnabled());
    // The name keeps the driver it was made with.
    QVERIFY(m.name.startsWith(QStringLiteral("Beta B10 / ")));
}

// Two kinds of box are handled: the make is a line edit, typed over after selecting all; every
// other name is taken as a double spin box.
void TestEnclosureRoads::editOnDatasheet(const char *box, const QString &typed)
{
    // The parameters dialog is answered by pressing Edit, which opens the form.
    ModalAnswerer answer;
    answer.then(
        [](QWidget *dialog) { QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Edit")), Qt::LeftButton); });
    RUN_WITH(answer, QTest::mouseClick(probe(enclosure()).viewParamsButton(), Qt::LeftButton));
    DatasheetEntryWidget *form = window->datasheetPage();
    // The form is shown after the dialog closes; the wait covers the event that switches pages.
    QTRY_VERIFY(form->isVisible());
    if (qstrcmp(box, "makeEdit") == 0) {
        auto *make = requireChild<QLineEdit>(form, box);
        // Selecting first makes the typed text replace the make rather than add to it.
        make->selectAll();
        QTest::keyClicks(make, typed);
    } else {
        typeInto(requireChild<QDoubleSpinBox>(form, box), typed);
    }
    // Saving stores the driver; the page shown after saving is left for the enclosure page.
    QTest::mouseClick(requireChild<QPushButton>(form, "saveButton"), Qt::LeftButton);
    // Back on the enclosure page, the checks read the model after the save.
    QTest::mouseClick(navButton(window.get(), QStringLiteral("Enclosure Model")), Qt::LeftButton);
}

// A model bound to "zeta z7" (Xmax 9 mm) whose driver is then edited on the datasheet form:
// the model keeps the values it took, stays bound, and the DRIVER tab and the model list say
// what the stored driver holds otherwise; Reset takes it. A project saved and loaded again
// keeps the model's own limits, bound or not, and a correction of the make unbinds nothing.
void TestEnclosureRoads::editedDriverKeepsTheModelAndSaysSo()
{
    // A driver of its own with Xmax 9 and Xlim 15, so edits to it leave the seeded driver alone.
    DriverRecord zeta = exampleDriver(QStringLiteral("zeta"), QStringLiteral("z7"));
    zeta.Xmax = 9;
    zeta.Xlim = 15;
    QList<DriverRecord> more{zeta};
    QCOMPARE(storeInDefaultDatabase(more), QString());
    const int id = more.first().id;
    openWindow();
    EnclosureWidget *page = enclosure();
    // The model takes Xmax 9 mm and Xlim 15 mm from the stored driver.
    page->useDriver(id);
    QLabel *note = probe(page).driverNoteLabel();
    // A model that matches its stored driver shows no note.
    QVERIFY(note->isHidden());
    const QString bound = probe(page).driverCombo()->currentText();
    QCOMPARE(bound, QStringLiteral("zeta z7  (f\u209B=30.0, Qts=0.400)"));

    // Only the stored driver's Xmax changes, to 12 mm; the model keeps 9.
    editOnDatasheet("xmaxSpin", QStringLiteral("12"));
    // Saved, the driver's page shows it as stored.
    QCOMPARE(requireChild<QLabel>(window->driverDetailPage(), "xmaxLabel")->text(), QStringLiteral("12.00 mm"));
    const BoxModel &m = probe(page).models().at(0);
    QCOMPARE(m.driverId, id);
    // The model keeps the value it took even though the stored driver now holds 12.
    QCOMPARE(m.xmax_mm, 9.0);
    QCOMPARE(probe(page).driverCombo()->currentText(), bound);
    // The note names the field that differs, here Xmax.
    QVERIFY(!note->isHidden());
    QCOMPARE(note->text(), QStringLiteral("The stored driver's values differ from this model's (Xmax): Reset takes "
                                          "the driver's values."));
    QVERIFY2(
        probe(page).modelList()->item(0)->text().endsWith(QStringLiteral("  \u00B7 differs from its stored driver")),
        qPrintable(probe(page).modelList()->item(0)->text()));
    QVERIFY(probe(page).modelList()->item(0)->toolTip().endsWith(note->text()));
    // The plots are fed the model's own 9 mm, not the stored 12.
    QCOMPARE(plotFeed(probe(page).models(), 0).models.first().xmax_mm, 9.0);

    // Saved and loaded again: bound, with the limits the file holds, and still saying so.
    const QString file = QDir(home->path()).filePath(QStringLiteral("zeta.orproj"));
    {
        ModalAnswerer save(page);
        save.chooseFile(file);
        RUN_WITH(save,
                 QTest::mouseClick(buttonWithText(page, QStringLiteral("Save Project  ·  .orproj")), Qt::LeftButton));
    }
    {
        ModalAnswerer load(page);
        // Loading first asks before replacing the page's models; Yes is pressed, then the file is
        // chosen.
        load.press(QMessageBox::Yes).chooseFile(file);
        RUN_WITH(load,
                 QTest::mouseClick(buttonWithText(page, QStringLiteral("Load Project  ·  .orproj")), Qt::LeftButton));
    }
    // The file held one model; it replaces the page's models and binds to the same id again.
    QCOMPARE(probe(page).models().size(), 1);
    QCOMPARE(probe(page).models().at(0).driverId, id);
    QCOMPARE(probe(page).models().at(0).xmax_mm, 9.0);
    QCOMPARE(probe(page).models().at(0).xlim_mm, 15.0);
    QVERIFY(!note->isHidden());

    // Reset takes the stored driver's values.
    QTest::mouseClick(buttonWithText(page, QStringLiteral("Reset")), Qt::LeftButton);
    // Reset takes the stored Xmax of 12 mm and the note goes away.
    QCOMPARE(probe(page).models().at(0).xmax_mm, 12.0);
    QVERIFY(note->isHidden());
    QVERIFY(!probe(page).modelList()->item(0)->text().contains(QStringLiteral("differs")));

    // The make spelled anew: the model stays bound and says so.
    editOnDatasheet("makeEdit", QStringLiteral("Zeta"));
    // A changed make does not unbind: the model keeps its id.
    QCOMPARE(probe(page).models().at(0).driverId, id);
    // The model keeps the make it was made with, "zeta", while the stored driver now reads "Zeta".
    QCOMPARE(probe(page).models().at(0).driverMake, QStringLiteral("zeta"));
    QCOMPARE(note->text(), QStringLiteral("The stored driver's values differ from this model's (make): Reset takes "
                                          "the driver's values."));
    // The file status may be empty; if it has text, it must not call the model a manual entry.
    QVERIFY(probe(page).fileStatusLabel()->text().isEmpty() ||
            !probe(page).fileStatusLabel()->text().contains(QStringLiteral("manual entr")));

    // Its driver deleted, the model file loads as a manual entry with the limits it holds.
    QTest::mouseClick(navButton(window.get(), QStringLiteral("Driver Database")), Qt::LeftButton);
    DriverListWidget *list = window->driverListPage();
    auto *table = list->findChild<QTableView *>(QStringLiteral("driverTable"));
    // The row is found by its make in column 0, so the test does not depend on the table's sort
    // order.
    int row = 0;
    while (row < table->model()->rowCount() && table->model()->index(row, 0).data().toString() != QLatin1String("Zeta"))
        ++row;
    // The stored driver must be listed under its new make before it is deleted.
    QVERIFY(row < table->model()->rowCount());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(row, 0)).center());
    {
        // Delete asks first; Yes confirms it.
        ModalAnswerer remove(window.get());
        remove.press(QMessageBox::Yes);
        RUN_WITH(remove, QTest::mouseClick(buttonWithText(list, QStringLiteral("Delete")), Qt::LeftButton));
    }
    QTest::mouseClick(navButton(window.get(), QStringLiteral("Enclosure Model")), Qt::LeftButton);
    {
        ModalAnswerer load(page);
        // Loading again asks before replacing the models; Yes, then the same file.
        load.press(QMessageBox::Yes).chooseFile(file);
        RUN_WITH(load,
                 QTest::mouseClick(buttonWithText(page, QStringLiteral("Load Project  ·  .orproj")), Qt::LeftButton));
    }
    // With the driver deleted the model comes in unbound but keeps the limits saved in the file.
    QCOMPARE(probe(page).models().at(0).driverId, -1);
    QCOMPARE(probe(page).models().at(0).xmax_mm, 9.0);
    QCOMPARE(probe(page).models().at(0).xlim_mm, 15.0);
    // The status joins the loaded file's name and the manual-entry message; line breaks are read
    // as spaces.
    QCOMPARE(probe(page).fileStatusLabel()->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
             QStringLiteral("Project loaded: zeta.orproj 'zeta z7 / 40 L / sealed' is now a manual entry: its "
                            "driver is not in the database as it was."));
}

QTEST_MAIN(TestEnclosureRoads)
#include "test_enclosureroads.moc"
