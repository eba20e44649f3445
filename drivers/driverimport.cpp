#include "drivers/driverimport.h"

#include "core/driverdatabase.h"
#include "fileformats/csvimporttexts.h"
#include "fileformats/drivercsv.h"
#include "ui/plainmessagebox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// The progress box of one step of an import: it shows only when the step takes long, keeps
// the window painting while it is up, and goes when the step ends, whatever its length (a
// box kept hidden would still show itself once its delay ran out, over the next question).
class ImportProgress {
public:
    static constexpr int steps = 1000;

    explicit ImportProgress(QWidget *owner) : parent(owner) {}

    // The bar runs over reading (the first half), then saving.
    void begin(const QString &label, int from)
    {
        dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), from, steps, parent);
        dialog->setWindowTitle(QStringLiteral("Import CSV"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(250);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setValue(from);
    }
    // False once Cancel was pressed.
    bool set(double fraction)
    {
        dialog->setValue(std::clamp(int(steps * fraction), dialog->minimum(), steps));
        return !dialog->wasCanceled();
    }
    void end() { dialog.reset(); }

private:
    QWidget *parent;
    std::unique_ptr<QProgressDialog> dialog;
};

void importError(QWidget *parent, const QString &text)
{
    plainMessageBox(parent, QMessageBox::Critical, QStringLiteral("Import error"), text);
}

} // namespace

bool refuseReadOnlyImport(QWidget *parent, DriverDatabase *database)
{
    if (!database->isReadOnly())
        return false;
    importError(parent, csvReadOnlyRefusal(database->path()));
    return true;
}

void importDriverCsv(QWidget *parent, DriverDatabase *database, const QString &path,
                     const std::function<void()> &written)
{
    if (refuseReadOnlyImport(parent, database))
        return;

    // Cancel while reading stops the import with nothing written.
    ImportProgress progress(parent);
    progress.begin(QStringLiteral("Reading the drivers\u2026"), 0);
    const DriverCsvParseResult parsed = readDriverCsv(path, QDate::currentDate(), [&](qint64 done, qint64 total) {
        return progress.set(total > 0 ? 0.5 * double(done) / double(total) : 0.0);
    });
    progress.end();
    if (parsed.cancelled)
        return;
    const QString refusal = csvImportRefusal(parsed);
    if (!refusal.isEmpty()) {
        importError(parent, refusal);
        return;
    }
    if (parsed.records.isEmpty()) {
        plainMessageBox(parent, QMessageBox::Warning, QStringLiteral("Import"),
                        QStringLiteral("No valid driver rows found in the file."));
        return;
    }

    const qsizetype n = parsed.records.size();
    bool counted = false;
    const int c = database->count(&counted);
    if (!counted) {
        importError(parent,
                    QStringLiteral("Cannot read the database; nothing was imported:\n") + database->lastError());
        return;
    }
    const QString notFiniteNote = csvNotFiniteNote(parsed.notFiniteValues);
    QMessageBox choice(parent);
    choice.setWindowTitle(QStringLiteral("Import CSV"));
    choice.setTextFormat(Qt::RichText);
    choice.setText(csvFoundQuestion(n));
    choice.setInformativeText(csvDatabaseHolds(c, notFiniteNote));
    QPushButton *addButton = choice.addButton(QStringLiteral("Add to database"), QMessageBox::AcceptRole);
    QPushButton *overwriteButton = choice.addButton(QStringLiteral("Overwrite database"), QMessageBox::DestructiveRole);
    choice.addButton(QMessageBox::Cancel);
    choice.setDefaultButton(addButton);
    choice.exec();

    const QAbstractButton *clicked = choice.clickedButton();
    const bool overwrite = clicked == overwriteButton;
    if (!overwrite && clicked != addButton)
        return;
    if (overwrite &&
        plainQuestion(parent, QMessageBox::Warning, QStringLiteral("Confirm overwrite"), csvOverwriteQuestion(c, n),
                      QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
        return;

    // One transaction: on any failure, or Cancel, nothing is written and an overwrite keeps
    // the old drivers.
    progress.begin(QStringLiteral("Saving %1 driver%2\u2026").arg(QString::number(n), csvPlural(n)),
                   ImportProgress::steps / 2);
    bool cancelled = false;
    const bool saved = database->insertEach(
        n, [&parsed](qsizetype i, DriverRecord &r) { parsed.records.read(i, r); }, overwrite,
        [&](qsizetype done) {
            cancelled = !progress.set(0.5 + 0.5 * double(done) / double(n));
            return !cancelled;
        });
    progress.end();
    if (!saved) {
        if (!cancelled)
            importError(parent, QStringLiteral("The drivers could not be saved; the database was left as it was:\n") +
                                    database->lastError());
        return;
    }

    written();
    QMessageBox done(QMessageBox::Information, QStringLiteral("Import complete"), csvImportedText(n), QMessageBox::Ok,
                     parent);
    done.setTextFormat(Qt::RichText);
    if (!notFiniteNote.isEmpty())
        done.setInformativeText(notFiniteNote);
    done.exec();
}
