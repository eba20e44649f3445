/*
 * Shows modal message boxes whose text is plain text, plus the error box for failed writes built
 * on them. Each box lives on the stack for the length of exec, so every call blocks until the box
 * closes.
 */
#include "ui/plainmessagebox.h"

int plainMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                    QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // PlainText turns off QMessageBox's automatic rich-text detection for this text.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

QMessageBox::StandardButton plainQuestion(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                          const QString &text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // A box closed without any button pressed gives no answer.
    const int pressed = box.exec();
    // When clickedButton is null, as for a box closed without any button, NoButton is returned
    // instead of exec's value.
    return box.clickedButton() ? QMessageBox::StandardButton(pressed) : QMessageBox::NoButton;
}

void showWriteFailure(QWidget *parent, const QString &title, const QString &path, const QString &reason, bool opened)
{
    // opened tells the two failures apart: false means the file could not be opened, true means
    // writing failed after opening.
    const QString what = opened ? QStringLiteral("Cannot write file; it was left as it was.")
                                : QStringLiteral("Cannot open file for writing.");
    QString text = what + QStringLiteral("\n\n") + path;
    // An empty reason leaves the text as message and path alone.
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    plainMessageBox(parent, QMessageBox::Critical, title, text);
}
