/*
 * Builds the window's left panel inside the splitter that already holds the page stack, then keeps
 * its look and width in step with the theme and the collapsed state. Each navigation button is
 * recorded with its icon and label, so updateSidebarLabels can rebuild every caption and style
 * sheet from sidebarExpanded alone. applySidebarTheme styles the logo, subtitle, status line and
 * separators, then calls updateSidebarLabels; it runs once when the panel is built and again on
 * each theme change. toggleSidebar flips sidebarExpanded and animates the panel's fixed width,
 * updating the labels before a collapse and after an expansion.
 */
#include "app/mainwindow.h"

#include "theme/theme.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Panel widths in pixels, open and collapsed; toggleSidebar moves between them in animationMs
// milliseconds.
const int expandedWidth = 210;
const int collapsedWidth = 48;
const int animationMs = 180;

// A style set only where it changes: each setting restyles the widget and all inside it.
void setOwnStyle(QWidget *widget, const QString &style)
{
    // Theme changes restyle every widget again, so an unchanged sheet is skipped rather than set a
    // second time.
    if (widget->styleSheet() != style)
        widget->setStyleSheet(style);
}

// The object name is how applySidebarTheme finds every separator later, through findChildren on
// the panel.
QFrame *makeSeparator()
{
    auto *sep = new QFrame;
    sep->setObjectName(QStringLiteral("sidebarSep"));
    sep->setFrameShape(QFrame::HLine);
    return sep;
}

} // namespace

void MainWindow::buildSidebar()
{
    // Built in the splitter the pages already live in, before the page stack.
    sidebar = new QWidget(splitter);
    // Index 0 puts the panel before the page stack; the stretch factors and collapsible flags set
    // at the end rely on the sidebar being 0 and the stack 1.
    splitter->insertWidget(0, sidebar);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    // A fixed width keeps the splitter handle from resizing the panel; only toggleSidebar changes
    // it.
    sidebar->setFixedWidth(expandedWidth);
    auto *layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The logo doubles as the collapse button; its label lets clicks through to the button.
    titleButton = new QPushButton;
    titleButton->setObjectName(QStringLiteral("appTitle"));
    titleButton->setFlat(true);
    titleButton->setCursor(Qt::PointingHandCursor);
    // The logo is found again by its object name "appTitleInner", both for its style and for its
    // text, which updateSidebarLabels sets.
    auto *logo = new QLabel(titleButton);
    logo->setObjectName(QStringLiteral("appTitleInner"));
    logo->setTextFormat(Qt::RichText);
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *logoLayout = new QHBoxLayout(titleButton);
    logoLayout->setContentsMargins(14, 20, 4, 6);
    logoLayout->addWidget(logo);
    connect(titleButton, &QPushButton::clicked, this, &MainWindow::toggleSidebar);
    layout->addWidget(titleButton);

    subtitle = new QLabel(QStringLiteral("  T/S Parameter Tool"));
    subtitle->setObjectName(QStringLiteral("appSub"));
    layout->addWidget(subtitle);

    layout->addWidget(makeSeparator());

    // Each caption is the icon, two spaces and the label, the same form updateSidebarLabels
    // rebuilds; navItems keeps the buttons in the order they are added.
    auto addNavButton = [this, layout](const QString &icon, const QString &label) {
        auto *button = new QPushButton(icon + QStringLiteral("  ") + label);
        button->setObjectName(QStringLiteral("sidebarNav"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        layout->addWidget(button);
        navItems.append({button, icon, label});
        return button;
    };

    QPushButton *enclosureButton = addNavButton(QStringLiteral("📦"), QStringLiteral("Enclosure Model"));
    QPushButton *databaseButton = addNavButton(QStringLiteral("🗄"), QStringLiteral("Driver Database"));

    // Built by hand because its caption ends in a drop-down arrow; it is still recorded under the
    // label "New Entry", which updateSidebarLabels matches to put the arrow back.
    auto *newEntryButton = new QPushButton(QStringLiteral("✏  New Entry  ▾"));
    newEntryButton->setObjectName(QStringLiteral("sidebarNav"));
    newEntryButton->setFlat(true);
    newEntryButton->setCursor(Qt::PointingHandCursor);
    layout->addWidget(newEntryButton);
    navItems.append({newEntryButton, QStringLiteral("✏"), QStringLiteral("New Entry")});

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sidebarMenu"));
    connect(menu->addAction(QStringLiteral("⚡  Quick Measurement")), &QAction::triggered, this,
            &MainWindow::showQuickMeasurement);
    connect(menu->addAction(QStringLiteral("🔬  Guided Wizard")), &QAction::triggered, this, &MainWindow::launchWizard);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("📋  Manual / Datasheet")), &QAction::triggered, this,
            &MainWindow::showDatasheetEntry);
    // The menu opens at the button's lower left corner in screen coordinates, so it drops down
    // just below the button.
    connect(newEntryButton, &QPushButton::clicked, this,
            [menu, newEntryButton]() { menu->exec(newEntryButton->mapToGlobal(QPoint(0, newEntryButton->height()))); });

    layout->addWidget(makeSeparator());

    QPushButton *settingsButton = addNavButton(QStringLiteral("⚙"), QStringLiteral("Advanced Settings"));
    QPushButton *aboutButton = addNavButton(QStringLiteral("ℹ"), QStringLiteral("About / Method"));

    // The stretch pushes the status label to the bottom of the panel.
    layout->addStretch(1);

    sidebarStatus = new QLabel;
    sidebarStatus->setObjectName(QStringLiteral("appSub"));
    sidebarStatus->setWordWrap(true);
    sidebarStatus->setTextFormat(Qt::PlainText);
    layout->addWidget(sidebarStatus);

    connect(enclosureButton, &QPushButton::clicked, this, &MainWindow::showEnclosureModel);
    connect(databaseButton, &QPushButton::clicked, this, &MainWindow::showDatabase);
    connect(settingsButton, &QPushButton::clicked, this, &MainWindow::showAdvancedSettings);
    connect(aboutButton, &QPushButton::clicked, this, &MainWindow::showAbout);

    // Styling comes before the height below because the logo's size hint depends on the font size
    // and text set here.
    applySidebarTheme();
    // The button's own size ignores the logo inside it; keep room for the logo in both
    // states so the collapsed button does not clip it.
    titleButton->setMinimumHeight(logo->sizeHint().height() + logoLayout->contentsMargins().top() +
                                  logoLayout->contentsMargins().bottom());

    // The sidebar keeps its width while the stack takes any extra space, and the handle can
    // collapse neither of them.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);

    connect(Theme::instance(), &Theme::themeChanged, this, &MainWindow::applySidebarTheme);
}

void MainWindow::applySidebarTheme()
{
    // Does nothing until buildSidebar has created the panel.
    if (!sidebar)
        return;
    const Theme *theme = Theme::instance();

    // The panel's face and the logo button's hover come from the application style sheet: the
    // panel and the button hold other widgets, which a style of their own would restyle again.
    if (auto *logo = titleButton->findChild<QLabel *>(QStringLiteral("appTitleInner")))
        setOwnStyle(logo,
                    QStringLiteral("background:transparent; font-size:20pt; font-weight:bold; letter-spacing:-1px;"));
    setOwnStyle(subtitle,
                QStringLiteral("color:%1; font-size:8pt; padding:0 14px 18px 14px;").arg(hexColor(theme->textMuted())));
    setOwnStyle(sidebarStatus,
                QStringLiteral("color:%1; font-size:8pt; padding:10px 14px;").arg(hexColor(theme->textMuted())));
    const QString border = hexColor(theme->border());
    for (QFrame *sep : sidebar->findChildren<QFrame *>(QStringLiteral("sidebarSep")))
        setOwnStyle(sep, QStringLiteral("color:%1; background:%1; max-height:1px;").arg(border));

    updateSidebarLabels();
}

void MainWindow::updateSidebarLabels()
{
    const Theme *theme = Theme::instance();
    const bool expanded = sidebarExpanded;
    const QString accent = hexColor(theme->accent());
    const QString second = hexColor(theme->textSecondary());
    // The hover background depends on the theme mode: a sunken colour in light mode, the panel
    // colour otherwise.
    const QString hover = hexColor(theme->mode() == Theme::Light ? theme->sunkenBg() : theme->panelBg());
    const QString text = hexColor(theme->textPrimary());
    const QString onAccent = hexColor(theme->textOnAccent());

    // The collapsed strip is narrower than the logo's side margins allow: centre it across the
    // whole strip instead.
    if (QLayout *logoLayout = titleButton->layout())
        logoLayout->setContentsMargins(expanded ? 14 : 0, 20, expanded ? 4 : 0, 6);
    // Open, the logo shows both parts in two colours; collapsed, only its first part, centred,
    // which fits the 48-pixel strip.
    if (auto *logo = titleButton->findChild<QLabel *>(QStringLiteral("appTitleInner"))) {
        if (expanded)
            logo->setText(QStringLiteral("<span style='color:%1;'>Or</span><span style='color:%2;'>vane</span>")
                              .arg(accent, second));
        else
            logo->setText(QStringLiteral("<center><span style='color:%1;'>Or</span></center>").arg(accent));
    }

    // Its face and hover come from the application style sheet; only its shape is its own.
    if (expanded)
        setOwnStyle(titleButton,
                    QStringLiteral("QPushButton { border:none; text-align:left;  font-size:20pt; "
                                   "font-weight:bold;  padding:20px 4px 6px 14px; letter-spacing:-1px; }"));
    else
        setOwnStyle(titleButton, QStringLiteral("QPushButton { border:none;  padding:14px 0 6px 0; }"));

    // The subtitle and status line have no room in the collapsed strip, so they are hidden rather
    // than squeezed.
    subtitle->setVisible(expanded);
    sidebarStatus->setVisible(expanded);

    // The two sheets differ only in alignment, padding and font size; the placeholders are text,
    // hover background, hover text, pressed background and pressed text, filled in that order
    // below.
    const QString navStyle =
        expanded ? QStringLiteral("QPushButton { background:transparent; color:%1; border:none;  text-align:left; "
                                  "padding:13px 20px; font-size:10pt; }QPushButton:hover { background:%2; color:%3; "
                                  "}QPushButton:pressed { background:%4; color:%5; }")
                 : QStringLiteral("QPushButton { background:transparent; color:%1; border:none;  text-align:center; "
                                  "padding:12px 4px; font-size:14pt; }QPushButton:hover { background:%2; color:%3; "
                                  "}QPushButton:pressed { background:%4; color:%5; }");
    const QString navSheet = navStyle.arg(text, hover, accent, accent, onAccent);
    for (const SidebarNavItem &item : navItems) {
        setOwnStyle(item.button, navSheet);
        if (expanded) {
            QString caption = item.icon + QStringLiteral("  ") + item.label;
            // The match is on the label text, so renaming that label would drop the arrow from its
            // caption.
            if (item.label == QLatin1String("New Entry"))
                caption += QStringLiteral("  ▾");
            item.button->setText(caption);
        } else {
            // Collapsed, a button shows only its icon, which the larger font and centred alignment
            // of the collapsed sheet suit.
            item.button->setText(item.icon);
        }
    }
}

void MainWindow::toggleSidebar()
{
    // Flipped first, because updateSidebarLabels reads sidebarExpanded to pick the state it draws.
    sidebarExpanded = !sidebarExpanded;
    const bool expanding = sidebarExpanded;
    // Collapsing: the texts shrink before the width; expanding: they grow after it.
    if (!expanding)
        updateSidebarLabels();

    // The start is read before the width is fixed to the target; each animation step sets the
    // width again, ending at the target.
    const int start = sidebar->width();
    const int target = expanding ? expandedWidth : collapsedWidth;
    sidebar->setFixedWidth(target);

    // Parented to the window and deleted when stopped, so each toggle makes a new animation that
    // removes itself.
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(start);
    animation->setEndValue(target);
    animation->setDuration(animationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // The panel's fixed width follows each step; otherwise the splitter could not move it.
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const int v = value.toInt();
        sidebar->setFixedWidth(v);
        // The stack gets the rest of the splitter after the handle; for example, with a splitter
        // 1000 wide, a handle 4 wide and v at 48, the stack gets 948.
        splitter->setSizes({v, splitter->width() - splitter->handleWidth() - v});
    });
    // When expanding, the full captions appear only once the panel has reached its full width.
    if (expanding)
        connect(animation, &QVariantAnimation::finished, this, &MainWindow::updateSidebarLabels);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
