#include "ui/plainmessagebox.h"

int plainMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                    QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

void showWriteFailure(QWidget *parent, const QString &title, const QString &path, const QString &reason,
                      bool opened)
{
    const QString what = opened ? QStringLiteral("Cannot write file; it was left as it was.")
                                : QStringLiteral("Cannot open file for writing.");
    QString text = what + QStringLiteral("\n\n") + path;
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    plainMessageBox(parent, QMessageBox::Critical, title, text);
}
