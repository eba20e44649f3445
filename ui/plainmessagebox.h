#pragma once

#include <QMessageBox>

// A modal message box whose text is shown as typed: paths, database errors and names may
// hold '<' or '&', which must not be read as markup. Returns the button pressed.
int plainMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// A question (or warning) box shown as typed, as plainMessageBox: returns the button pressed,
// or QMessageBox::NoButton when the box was closed without one. defaultButton is the button
// Enter presses; with NoButton the box chooses.
QMessageBox::StandardButton plainQuestion(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                          const QString &text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The one box for a file that could not be written (critical, OK): the title names the action
// ("Export error", "Save error"); the text says whether the file could not be opened or not be
// written, then the path and the system's reason, so a missing or read-only folder, or a folder
// given as the file, says which. A file that was not written is left as it was.
void showWriteFailure(QWidget *parent, const QString &title, const QString &path, const QString &reason, bool opened);
