/*
 * Holds the whole application style sheet as one raw string, with every colour written as a
 * %token% from the theme's colour table instead of a value. Theme::styleSheet runs it through
 * Theme::themed, which swaps each token for the current mode's colour, so one text serves both
 * modes and a mode switch only resolves it again. Rules chosen by object name (QWidget#sidebar,
 * QLabel#ResultValue and the like) are more specific than the type rules above them, so they win
 * where both match.
 */
#include "theme/stylesheettemplate.h"

// Fourteen sections; Theme::styleSheet resolves the colour tokens for the current mode, the
// same tokens as widget styles use.
const char *styleSheetTemplate()
{
    // The QSS delimiter lets quotes and backslashes stand unescaped, and a string literal has
    // static storage, so the returned pointer stays valid. A token added here must exist in the
    // colour table, because themed keeps an unknown %name% as plain text. Several rules draw
    // shapes without images: zero-width spin box buttons and scroll bar line buttons hide their
    // arrows, and the combo arrow is a triangle made from a coloured top border between
    // transparent side borders. The checked radio dot is a radial gradient from accent to input
    // between 0.55 and 0.65, and the check box fill is clipped to the content inside its 2px
    // padding.
    return R"QSS(
/* Surfaces */
QWidget {
    font-family: "IBM Plex Sans", "Helvetica Neue", "Liberation Sans", sans-serif;
    font-size: 10pt;
    color: %text%;
    background: transparent;
}
QMainWindow, QDialog {
    background: %page%;
}
QStackedWidget > QWidget, QSplitter, QScrollArea, QScrollArea > QWidget > QWidget {
    background: %page%;
}

/* Group boxes — hairline panels with serif titles */
QGroupBox {
    font-family: "IBM Plex Serif", "Liberation Serif", serif;
    font-size: 10.5pt;
    font-weight: 500;
    color: %text%;
    border: 1px solid %border%;
    border-radius: 2px;
    margin-top: 18px;
    padding: 14px 10px 10px 10px;
    background: %panel%;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 10px;
    padding: 0 8px;
    color: %accent%;
    letter-spacing: 1px;
    text-transform: uppercase;
    font-size: 8.5pt;
    font-family: "IBM Plex Sans", sans-serif;
    font-weight: 600;
    background: %page%;
}
QGroupBox QLabel, QFormLayout QLabel {
    color: %text2%;
    background: transparent;
}

/* Inputs — flat with amber underline on focus */
QDoubleSpinBox, QSpinBox, QLineEdit, QDateEdit, QTextEdit, QComboBox {
    border: 1px solid %border%;
    border-bottom: 1px solid %border2%;
    border-radius: 0px;
    padding: 4px 8px;
    background: %input%;
    color: %text%;
    font-family: "IBM Plex Mono", "JetBrains Mono", "Fira Mono", monospace;
    font-size: 9.5pt;
    selection-background-color: %accent%;
    selection-color: %onAccent%;
}
QDoubleSpinBox::up-button, QDoubleSpinBox::down-button, QSpinBox::up-button, QSpinBox::down-button {
    width: 0;
    border: none;
}
QDoubleSpinBox:focus, QSpinBox:focus, QLineEdit:focus, QDateEdit:focus, QTextEdit:focus, QComboBox:focus {
    border: 1px solid %border%;
    border-bottom: 2px solid %accent%;
    background: %inputFocus%;
    outline: none;
}
QDoubleSpinBox:disabled, QSpinBox:disabled, QLineEdit:disabled, QComboBox:disabled {
    color: %disabled%;
    background: %sunken%;
    border-bottom: 1px solid %border%;
}
QDoubleSpinBox:read-only, QSpinBox:read-only, QLineEdit:read-only {
    color: %muted%;
    background: %sunken%;
}
QComboBox::drop-down {
    border: none;
    width: 18px;
}
QComboBox::down-arrow {
    image: none;
    border-left: 4px solid transparent;
    border-right: 4px solid transparent;
    border-top: 5px solid %muted%;
    margin-right: 6px;
}
QComboBox QAbstractItemView {
    background: %panel%;
    color: %text%;
    border: 1px solid %border2%;
    selection-background-color: %accent%;
    selection-color: %onAccent%;
    outline: none;
}
QRadioButton::indicator {
    width: 10px;
    height: 10px;
    border: 2px solid %muted%;
    border-radius: 7px;
    background: %input%;
}
QRadioButton::indicator:checked {
    background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %accent%, stop: 0.55 %accent%, stop: 0.65 %input%, stop: 1 %input%);
}
QRadioButton::indicator:disabled {
    border-color: %border%;
}
QCheckBox::indicator {
    width: 6px;
    height: 6px;
    padding: 2px;
    border: 2px solid %muted%;
    border-radius: 0px;
    background: %input%;
}
QCheckBox::indicator:checked {
    background: %accent%;
    background-clip: content;
}
QCheckBox::indicator:disabled {
    border-color: %border%;
}

/* Buttons — outline default, filled amber for primary */
QPushButton {
    background: transparent;
    color: %text%;
    border: 1px solid %border2%;
    border-radius: 0px;
    padding: 6px 18px;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 9pt;
    font-weight: 500;
    letter-spacing: 0.5px;
}
QPushButton:hover {
    border-color: %accent%;
    color: %accentLt%;
}
QPushButton:pressed {
    background: %accent%;
    color: %onAccent%;
}
QPushButton:disabled {
    color: %disabled%;
    border-color: %border%;
}
QPushButton:default {
    background: %accent%;
    color: %onAccent%;
    border-color: %accent%;
}
QPushButton:default:hover {
    background: %accentHov%;
    border-color: %accentHov%;
}
QPushButton:default:pressed {
    background: %accentPr%;
    border-color: %accentPr%;
}
QPushButton:disabled:hover, QPushButton:disabled:pressed, QPushButton:default:disabled,
QPushButton:default:disabled:hover, QPushButton:default:disabled:pressed {
    background: transparent;
    color: %disabled%;
    border-color: %border%;
}

/* Tabs */
QTabWidget::pane {
    border: 1px solid %border%;
    background: %panel%;
    top: -1px;
}
QTabBar::tab {
    background: %page%;
    color: %muted%;
    border: none;
    border-bottom: 1px solid %border%;
    padding: 8px 18px;
    font-family: "IBM Plex Mono", monospace;
    font-size: 8.5pt;
    letter-spacing: 1.5px;
    text-transform: uppercase;
    min-width: 70px;
}
QTabBar::tab:hover {
    color: %text%;
}
QTabBar::tab:selected {
    color: %text%;
    background: %panel%;
    border-bottom: 2px solid %accent%;
}
QTabBar::tab:disabled {
    color: %disabled%;
    border-bottom: 1px dashed %border%;
}

/* Splitter handles */
QSplitter::handle {
    background: %page%;
    border: 0;
}
QSplitter::handle:horizontal {
    width: 2px;
}
QSplitter::handle:vertical {
    height: 2px;
}
QSplitter::handle:hover {
    background: %accent%;
}

/* List widgets */
QListWidget {
    background: %sunken%;
    border: 1px solid %border%;
    color: %text%;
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
    background: %input%;
}
QListWidget::item:selected {
    background: %input%;
    color: %accentLt%;
    border-left: 2px solid %accent%;
}

/* Calendar pop-up: its month and year on a themed bar, not the palette's highlight */
QCalendarWidget QWidget#qt_calendar_navigationbar {
    background: %sunken%;
}
QCalendarWidget QToolButton {
    color: %text%;
    background: transparent;
    border: none;
    padding: 2px 6px;
}
QCalendarWidget QToolButton:hover {
    color: %accent%;
}
QCalendarWidget QMenu {
    background: %panel%;
    color: %text%;
}

/* Scrollbars */
QScrollBar:vertical, QScrollBar:horizontal {
    background: %page%;
    border: none;
    width: 8px;
    height: 8px;
}
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: %handle%;
    border-radius: 0;
    min-height: 28px;
    min-width: 28px;
}
QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover {
    background: %accent%;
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
    background: %sunken%;
    alternate-background-color: %panel%;
    color: %text%;
    border: 1px solid %border%;
    outline: 0;
    selection-background-color: %accent%;
    selection-color: %onAccent%;
}
QTreeView::item, QListView::item, QColumnView::item {
    padding: 4px 6px;
    border: none;
}
QTreeView::item:hover, QListView::item:hover, QColumnView::item:hover {
    background: %input%;
}
QTreeView::item:selected, QListView::item:selected, QColumnView::item:selected {
    background: %accent%;
    color: %onAccent%;
}
QTreeView::branch {
    background: %sunken%;
}
QTreeView::branch:selected {
    background: %accent%;
}

/* Tables */
QTableWidget, QTableView {
    background: %sunken%;
    gridline-color: %border%;
    alternate-background-color: %panel%;
    border: 1px solid %border%;
    color: %text%;
    selection-background-color: %accent%;
    selection-color: %onAccent%;
}
QHeaderView {
    font-family: "IBM Plex Mono", monospace;
    font-size: 8.5pt;
    font-weight: 600;
    text-transform: uppercase;
    letter-spacing: 1px;
}
QHeaderView::section {
    background: %panel%;
    border: none;
    border-bottom: 1px solid %border%;
    padding: 6px 10px;
    color: %accent%;
}

/* Wizard / status bar / menus */
QWizard QLabel {
    color: %text%;
}
QStatusBar {
    background: %statusbar%;
    color: %muted%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 8.5pt;
    border-top: 1px solid %border%;
}
QMenuBar {
    background: %statusbar%;
    color: %text%;
    border-bottom: 1px solid %border%;
}
QMenuBar::item {
    background: transparent;
    padding: 4px 12px;
}
QMenuBar::item:selected {
    background: %input%;
    color: %accent%;
}
QMenu {
    background: %panel%;
    color: %text%;
    border: 1px solid %border2%;
}
QMenu::item:selected {
    background: %input%;
    color: %accent%;
}
QToolTip {
    background: %input%;
    color: %text%;
    border: 1px solid %accent%;
    padding: 4px 8px;
    font-family: "IBM Plex Mono", monospace;
    font-size: 9pt;
}

/* Named structural panels (live theme switching) */
QWidget#encLeftPanel {
    background: %page%;
}
QWidget#encChambersPanel {
    background: %page%;
    border-top: 1px solid %border%;
}
QWidget#encParamPanel {
    background: %page%;
    border-top: 1px solid %border%;
}
QWidget#sidebar {
    background-color: %sidebar%;
}
QPushButton#appTitle {
    background: transparent;
}
QPushButton#appTitle:hover {
    background: %sidebarHover%;
}
QSplitter#encPageSplitter::handle, QSplitter#encRightSplitter::handle {
    background: %border%;
}
QSplitter#encPageSplitter::handle:hover, QSplitter#encRightSplitter::handle:hover {
    background: %accent%;
}
QGroupBox#detailGroup {
    font-weight: bold;
    border: 1px solid %groupLine%;
    border-radius: 6px;
    margin-top: 20px;
    padding: 14px 8px 8px 8px;
}
QGroupBox#detailGroup::title {
    subcontrol-origin: margin;
    left: 10px;
    padding: 0 6px;
    color: %accent%;
}
QTabWidget#encPlotTabs::pane, QTabWidget#encParamTabs::pane {
    border: none;
    background: %page%;
}
QTableWidget#driverTable {
    border: 1px solid %border%;
    border-radius: 4px;
    background: %panel%;
}
QTableWidget#driverTable::item {
    padding: 4px 8px;
    color: %text%;
    background: %panel%;
}
QTableWidget#driverTable::item:selected {
    background: %accentHov%;
    color: %onAccent%;
}

/* Result-readout typographic display */
QLabel#ResultValue {
    color: %accentLt%;
    font-family: "IBM Plex Mono", monospace;
    font-size: 16pt;
    font-weight: 300;
    letter-spacing: 0.5px;
    background: transparent;
}
QLabel#ResultLabel {
    color: %muted%;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 8.5pt;
    font-weight: 500;
    letter-spacing: 1.5px;
    background: transparent;
}
QLabel#ResultUnit {
    color: %unit%;
    font-family: "IBM Plex Serif", serif;
    font-size: 9pt;
    font-style: italic;
    background: transparent;
}
QLabel#FormCaption {
    color: %muted%;
    font-family: "IBM Plex Sans", sans-serif;
    font-size: 9pt;
    background: transparent;
}
)QSS";
}
