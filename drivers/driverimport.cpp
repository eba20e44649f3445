#include "drivers/driverimport.h"

#include "core/driverdatabase.h"
#include "core/driverreader.h"
#include "core/freememory.h"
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
    // The step can no longer be stopped: Cancel goes, the box stays while the step ends.
    void unstoppable() { dialog->setCancelButton(nullptr); }
    void end() { dialog.reset(); }

private:
    QWidget *parent;
    std::unique_ptr<QProgressDialog> dialog;
};

void importError(QWidget *parent, const QString &text)
{
    plainMessageBox(parent, QMessageBox::Critical, QStringLiteral("Import error"), text);
}

// False, after telling the user, when the file read is refused or holds no driver.
bool acceptRead(QWidget *parent, const DriverCsvParseResult &parsed)
{
    const QString refusal = csvImportRefusal(parsed);
    if (!refusal.isEmpty()) {
        importError(parent, refusal);
        return false;
    }
    if (parsed.records.isEmpty()) {
        plainMessageBox(parent, QMessageBox::Warning, QStringLiteral("Import"),
                        QStringLiteral("No valid driver rows found in the file."));
        return false;
    }
    return true;
}

enum class ImportChoice { Cancel, Add, Overwrite };

// Adds to the stored drivers or replaces them; a replacement is confirmed once more.
ImportChoice askImportChoice(QWidget *parent, qsizetype inFile, qsizetype stored, const QString &notFiniteNote)
{
    QMessageBox choice(parent);
    choice.setWindowTitle(QStringLiteral("Import CSV"));
    choice.setTextFormat(Qt::RichText);
    choice.setText(csvFoundQuestion(inFile));
    choice.setInformativeText(csvDatabaseHolds(stored, notFiniteNote));
    QPushButton *addButton = choice.addButton(QStringLiteral("Add to database"), QMessageBox::AcceptRole);
    QPushButton *overwriteButton = choice.addButton(QStringLiteral("Overwrite database"), QMessageBox::DestructiveRole);
    choice.addButton(QMessageBox::Cancel);
    choice.setDefaultButton(addButton);
    choice.exec();

    const QAbstractButton *clicked = choice.clickedButton();
    if (clicked == addButton)
        return ImportChoice::Add;
    if (clicked != overwriteButton)
        return ImportChoice::Cancel;
    if (plainQuestion(parent, QMessageBox::Warning, QStringLiteral("Confirm overwrite"),
                      csvOverwriteQuestion(stored, inFile), QMessageBox::Yes | QMessageBox::Cancel,
                      QMessageBox::Cancel) != QMessageBox::Yes)
        return ImportChoice::Cancel;
    return ImportChoice::Overwrite;
}

// One transaction over the saving half of the bar: on any failure, or Cancel, nothing is
// written and an overwrite keeps the old drivers. Once every row is written, the commit runs
// off the window's thread and can no longer be cancelled. False when nothing was written.
bool saveDrivers(QWidget *parent, DriverDatabase *database, const DriverCsvParseResult &parsed, bool overwrite,
                 ImportProgress &progress)
{
    const qsizetype n = parsed.records.size();
    progress.begin(csvSavingLabel(n), ImportProgress::steps / 2);
    bool cancelled = false;
    const bool saved = database->insertEach(
        n, [&parsed](qsizetype i, DriverRecord &r) { parsed.records.read(i, r); }, overwrite,
        [&](qsizetype done) {
            cancelled = !progress.set(0.5 + 0.5 * double(done) / double(n));
            return !cancelled;
        },
        [&] {
            // The last chance for a Cancel pressed since the last rows.
            cancelled = !progress.set(1.0);
            if (!cancelled)
                progress.unstoppable();
            return !cancelled;
        });
    progress.end();
    if (!saved && !cancelled)
        importError(parent, csvSaveFailure(database->lastError()));
    return saved;
}

void showImported(QWidget *parent, qsizetype saved, const QString &notFiniteNote)
{
    QMessageBox done(QMessageBox::Information, QStringLiteral("Import complete"), csvImportedText(saved),
                     QMessageBox::Ok, parent);
    done.setTextFormat(Qt::RichText);
    if (!notFiniteNote.isEmpty())
        done.setInformativeText(notFiniteNote);
    done.exec();
}

// Reads the file, asks how to import and saves; false when nothing was written (cancelled,
// refused or failed, the user told why).
bool readAndSave(QWidget *parent, DriverDatabase *database, const QString &path, qsizetype &saved,
                 QString &notFiniteNote)
{
    // Cancel while reading stops the import with nothing written.
    ImportProgress progress(parent);
    progress.begin(QStringLiteral("Reading the drivers\u2026"), 0);
    const DriverCsvParseResult parsed = readDriverCsv(path, QDate::currentDate(), [&](qint64 done, qint64 total) {
        return progress.set(total > 0 ? 0.5 * double(done) / double(total) : 0.0);
    });
    progress.end();
    if (parsed.cancelled || !acceptRead(parent, parsed))
        return false;

    bool counted = false;
    const int stored = database->count(&counted);
    if (!counted) {
        importError(parent, csvCountFailure(database->lastError()));
        return false;
    }
    notFiniteNote = csvNotFiniteNote(parsed.notFiniteValues);
    const ImportChoice choice = askImportChoice(parent, parsed.records.size(), stored, notFiniteNote);
    if (choice == ImportChoice::Cancel ||
        !saveDrivers(parent, database, parsed, choice == ImportChoice::Overwrite, progress))
        return false;
    saved = parsed.records.size();
    return true;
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
                     const std::function<void(bool written)> &ended)
{
    if (refuseReadOnlyImport(parent, database))
        return;

    // The stored drivers are let go before the file is read, and the file's before they are read
    // again, so that no two of them are ever held at once.
    database->cache()->release();
    trimFreedMemory();
    qsizetype saved = 0;
    QString notFiniteNote;
    const bool written = readAndSave(parent, database, path, saved, notFiniteNote);
    trimFreedMemory();
    ended(written);
    if (written)
        showImported(parent, saved, notFiniteNote);
}
