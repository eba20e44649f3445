#include "theme/stylesheettemplate.h"

// Thirteen sections; Theme::styleSheet replaces the upper-case tokens with the
// colours of the current mode.
const char *styleSheetTemplate()
{
    return R"QSS(
/* Surfaces */
QWidget {
    font-family: "IBM Plex Sans", "Helvetica Neue", "Liberation Sans", sans-serif;
    font-size: 10pt;
    color: %TEXT_PRIMARY%;
    background: transparent;
}
QMainWindow, QDialog {
    background: %PAGE_BG%;
}
QStackedWidget > QWidget, QSplitter, QScrollArea, QScrollArea > QWidget > QWidget {
    background: %PAGE_BG%;
}

/* Group boxes — hairline panels with serif titles */
QGroupBox {
    font-family: "IBM Plex Serif", "Liberation Serif", serif;
    font-size: 10.5pt;
    font-weight: 500;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER%;
    border-radius: 2px;
    margin-top: 18px;
    padding: 14px 10px 10px 10px;
    background: %PANEL_BG%;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 10px;
    padding: 0 8px;
    color: %ACCENT%;
    letter-spacing: 1px;
    text-transform: uppercase;
    font-size: 8.5pt;
    font-family: "IBM Plex Sans", sans-serif;
    font-weight: 600;
    background: %PAGE_BG%;
}
QGroupBox QLabel, QFormLayout QLabel {
    color: %TEXT_SECONDARY%;
    background: transparent;
}

/* Inputs — flat with amber underline on focus */
QDoubleSpinBox, QSpinBox, QLineEdit, QDateEdit, QTextEdit, QComboBox {
    border: 1px solid %BORDER%;
    border-bottom: 1px solid %BORDER_STRONG%;
    border-radius: 0px;
    padding: 4px 8px;
    background: %INPUT_BG%;
    color: %TEXT_PRIMARY%;
    font-family: "IBM Plex Mono", "JetBrains Mono", "Fira Mono", monospace;
    font-size: 9.5pt;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
}
QDoubleSpinBox::up-button, QDoubleSpinBox::down-button, QSpinBox::up-button, QSpinBox::down-button {
    width: 0;
    border: none;
}
QDoubleSpinBox:focus, QSpinBox:focus, QLineEdit:focus, QDateEdit:focus, QTextEdit:focus, QComboBox:focus {
    border: 1px solid %BORDER%;
    border-bottom: 2px solid %ACCENT%;
    background: %INPUT_BG_FOCUS%;
    outline: none;
}
QDoubleSpinBox:disabled, QSpinBox:disabled, QLineEdit:disabled, QComboBox:disabled {
    color: %TEXT_DISABLED%;
    background: %SUNKEN_BG%;
    border-bottom: 1px solid %BORDER%;
}
QDoubleSpinBox:read-only, QSpinBox:read-only, QLineEdit:read-only {
    color: %TEXT_MUTED%;
    background: %SUNKEN_BG%;
}
QComboBox::drop-down {
    border: none;
    width: 18px;
}
QComboBox::down-arrow {
    image: none;
    border-left: 4px solid transparent;
    border-right: 4px solid transparent;
    border-top: 5px solid %TEXT_MUTED%;
    margin-right: 6px;
}
QComboBox QAbstractItemView {
    background: %PANEL_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER_STRONG%;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
    outline: none;
}
QRadioButton::indicator {
    width: 10px;
    height: 10px;
    border: 2px solid %TEXT_MUTED%;
    border-radius: 7px;
    background: %INPUT_BG%;
}
QRadioButton::indicator:checked {
    background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %ACCENT%, stop: 0.55 %ACCENT%, stop: 0.65 %INPUT_BG%, stop: 1 %INPUT_BG%);
}
QRadioButton::indicator:disabled {
    border-color: %BORDER%;
}
QCheckBox::indicator {
    width: 6px;
    height: 6px;
    padding: 2px;
    border: 2px solid %TEXT_MUTED%;
    border-radius: 0px;
    background: %INPUT_BG%;
}
QCheckBox::indicator:checked {
    background: %ACCENT%;
    background-clip: content;
}
QCheckBox::indicator:disabled {
    border-color: %BORDER%;
}

/* Buttons — outline default, filled amber for primary */
QPushButton {
    background: transparent;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER_STRONG%;
    border-radius: 0px;
    padding: 6px 18px;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 9pt;
    font-weight: 500;
    letter-spacing: 0.5px;
}
QPushButton:hover {
    border-color: %ACCENT%;
    color: %ACCENT_LIGHT%;
}
QPushButton:pressed {
    background: %ACCENT%;
    color: %TEXT_ON_ACCENT%;
}
QPushButton:disabled {
    color: %TEXT_DISABLED%;
    border-color: %BORDER%;
}
QPushButton:default {
    background: %ACCENT%;
    color: %TEXT_ON_ACCENT%;
    border-color: %ACCENT%;
}
QPushButton:default:hover {
    background: %ACCENT_HOVER%;
    border-color: %ACCENT_HOVER%;
}
QPushButton:default:pressed {
    background: %ACCENT_PRESSED%;
    border-color: %ACCENT_PRESSED%;
}
QPushButton:disabled:hover, QPushButton:disabled:pressed, QPushButton:default:disabled,
QPushButton:default:disabled:hover, QPushButton:default:disabled:pressed {
    background: transparent;
    color: %TEXT_DISABLED%;
    border-color: %BORDER%;
}

/* Tabs */
QTabWidget::pane {
    border: 1px solid %BORDER%;
    background: %PANEL_BG%;
    top: -1px;
}
QTabBar::tab {
    background: %PAGE_BG%;
    color: %TEXT_MUTED%;
    border: none;
    border-bottom: 1px solid %BORDER%;
    padding: 8px 18px;
    font-family: "IBM Plex Mono", monospace;
    font-size: 8.5pt;
    letter-spacing: 1.5px;
    text-transform: uppercase;
    min-width: 70px;
}
QTabBar::tab:hover {
    color: %TEXT_PRIMARY%;
}
QTabBar::tab:selected {
    color: %TEXT_PRIMARY%;
    background: %PANEL_BG%;
    border-bottom: 2px solid %ACCENT%;
}

/* Splitter handles */
QSplitter::handle {
    background: %PAGE_BG%;
    border: 0;
}
QSplitter::handle:horizontal {
    width: 2px;
}
QSplitter::handle:vertical {
    height: 2px;
}
QSplitter::handle:hover {
    background: %ACCENT%;
}

/* List widgets */
QListWidget {
    background: %SUNKEN_BG%;
    border: 1px solid %BORDER%;
    color: %TEXT_PRIMARY%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 9pt;
    padding: 4px;
    outline: 0;
}
QListWidget::item {
    padding: 6px 8px;
    border: none;
}
QListWidget::item:hover {
    background: %INPUT_BG%;
}
QListWidget::item:selected {
    background: %INPUT_BG%;
    color: %ACCENT_LIGHT%;
    border-left: 2px solid %ACCENT%;
}

/* Scrollbars */
QScrollBar:vertical, QScrollBar:horizontal {
    background: %PAGE_BG%;
    border: none;
    width: 8px;
    height: 8px;
}
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: %BORDER_STRONG%;
    border-radius: 0;
    min-height: 28px;
    min-width: 28px;
}
QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover {
    background: %ACCENT%;
}
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0;
    height: 0;
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: transparent;
}

/* Tree / list views (file dialog, model trees, etc.) */
QTreeView, QListView, QColumnView {
    background: %SUNKEN_BG%;
    alternate-background-color: %PANEL_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER%;
    outline: 0;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
}
QTreeView::item, QListView::item, QColumnView::item {
    padding: 4px 6px;
    border: none;
}
QTreeView::item:hover, QListView::item:hover, QColumnView::item:hover {
    background: %INPUT_BG%;
}
QTreeView::item:selected, QListView::item:selected, QColumnView::item:selected {
    background: %ACCENT%;
    color: %TEXT_ON_ACCENT%;
}
QTreeView::branch {
    background: %SUNKEN_BG%;
}
QTreeView::branch:selected {
    background: %ACCENT%;
}

/* Tables */
QTableWidget, QTableView {
    background: %SUNKEN_BG%;
    gridline-color: %BORDER%;
    alternate-background-color: %PANEL_BG%;
    border: 1px solid %BORDER%;
    color: %TEXT_PRIMARY%;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
}
QHeaderView::section {
    background: %PANEL_BG%;
    border: none;
    border-bottom: 1px solid %BORDER%;
    padding: 6px 10px;
    color: %ACCENT%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 8.5pt;
    font-weight: 600;
    text-transform: uppercase;
    letter-spacing: 1px;
}

/* Wizard / status bar / menus */
QWizard QLabel {
    color: %TEXT_PRIMARY%;
}
QStatusBar {
    background: %STATUSBAR_BG%;
    color: %TEXT_MUTED%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 8.5pt;
    border-top: 1px solid %BORDER%;
}
QMenuBar {
    background: %STATUSBAR_BG%;
    color: %TEXT_PRIMARY%;
    border-bottom: 1px solid %BORDER%;
}
QMenuBar::item {
    background: transparent;
    padding: 4px 12px;
}
QMenuBar::item:selected {
    background: %INPUT_BG%;
    color: %ACCENT%;
}
QMenu {
    background: %PANEL_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER_STRONG%;
}
QMenu::item:selected {
    background: %INPUT_BG%;
    color: %ACCENT%;
}
QToolTip {
    background: %INPUT_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %ACCENT%;
    padding: 4px 8px;
    font-family: "IBM Plex Mono", monospace;
    font-size: 9pt;
}

/* Named structural panels (live theme switching) */
QWidget#encLeftPanel {
    background: %PAGE_BG%;
}
QWidget#encChambersPanel {
    background: %PAGE_BG%;
    border-top: 1px solid %BORDER%;
}
QWidget#encParamPanel {
    background: %PAGE_BG%;
    border-top: 1px solid %BORDER%;
}
QTabWidget#encPlotTabs::pane, QTabWidget#encParamTabs::pane {
    border: none;
    background: %PAGE_BG%;
}
QTableWidget#driverTable {
    border: 1px solid %BORDER%;
    border-radius: 4px;
    background: %PANEL_BG%;
}
QTableWidget#driverTable::item {
    padding: 4px 8px;
    color: %TEXT_PRIMARY%;
    background: %PANEL_BG%;
}
QTableWidget#driverTable::item:selected {
    background: %ACCENT_HOVER%;
    color: %TEXT_ON_ACCENT%;
}

/* Result-readout typographic display */
QLabel#ResultValue {
    color: %ACCENT_LIGHT%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 16pt;
    font-weight: 300;
    letter-spacing: 0.5px;
    background: transparent;
}
QLabel#ResultLabel {
    color: %TEXT_MUTED%;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 8.5pt;
    font-weight: 500;
    letter-spacing: 1.5px;
    background: transparent;
}
QLabel#ResultUnit {
    color: %TEXT_UNIT%;
    font-family: "IBM Plex Serif", serif;
    font-size: 9pt;
    font-style: italic;
    background: transparent;
}
QLabel#FormCaption {
    color: %TEXT_MUTED%;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 9pt;
    background: transparent;
}
)QSS";
}
