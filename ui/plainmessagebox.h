#pragma once

#include <QMessageBox>

// A modal message box whose text is shown as typed: paths, database errors and names may
// hold '<' or '&', which must not be read as markup. Returns the button pressed.
int plainMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
