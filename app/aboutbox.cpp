#include "app/aboutbox.h"

#include "app/abouttext.h"
#include "theme/theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

void showAboutBox(QWidget *parent)
{
    QDialog box(parent);
    box.setWindowTitle(QStringLiteral("Orvane \u2013 About"));
    box.setObjectName(QStringLiteral("aboutBox"));

    // The links take the theme's light accent, readable on the page colour in both modes.
    auto *text = new QLabel(Theme::themed(
        aboutText().replace(QStringLiteral("<a href="), QStringLiteral("<a style='color:%accentLt%;' href="))));
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setOpenExternalLinks(true);
    text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    text->setContentsMargins(12, 8, 12, 8);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(text);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(scroll);
    layout->addWidget(buttons);

    // As tall as the text needs, but never taller than the screen it opens on (less room for
    // the title bar and panels): beyond that the text scrolls.
    const int width = 560;
    text->setFixedWidth(width - 2 * layout->contentsMargins().left() - 12);
    QScreen *screen = parent ? parent->screen() : box.screen();
    const int available = screen ? screen->availableGeometry().height() : 768;
    const int wanted = text->heightForWidth(text->width()) + buttons->sizeHint().height() +
                       layout->contentsMargins().top() + layout->contentsMargins().bottom() + layout->spacing();
    box.resize(width, qMin(wanted, available * 85 / 100));
    box.exec();
}
