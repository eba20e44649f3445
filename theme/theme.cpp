#include "theme/theme.h"

#include "theme/stylesheettemplate.h"

#include <QHash>
#include <QSettings>

namespace {

const char *const modeKey = "ui/themeMode";

using U = Theme::Use;

// Every colour of the program that depends on the mode. Inks are checked to read at 4.5 : 1 on
// the page and panel surfaces of their mode, fills to carry "%onFill%" at 4.5 : 1; where a
// colour of a page is a fixed one meant for the light page, its dark value is a theme colour.
const QList<Theme::Colour> colourTable = {
    // Surfaces and lines.
    {"pageBg", "page", "#0E1116", "#F4EFE3", U::Surface},
    {"panelBg", "panel", "#161A21", "#FBF8EE", U::Surface},
    {"sunkenBg", "sunken", "#14181F", "#ECE5D2", U::Other},
    {"inputBg", "input", "#1A1F28", "#FFFDF6", U::Other},
    {"inputBgFocus", "inputFocus", "#1E2530", "#FFFFFF", U::Other},
    {"statusbarBg", "statusbar", "#0A0C10", "#E8E0CB", U::Other},
    {"plotBg", "plot", "#14181F", "#FFFDF6", U::Other},
    {"sidebarBg", "sidebar", "#0A0C10", "#E8E0CB", U::Other},
    // The sidebar's hovered buttons: the panel face on the dark page, the sunken one on the light.
    {"sidebarHover", "sidebarHover", "#161A21", "#ECE5D2", U::Other},
    {"border", "border", "#262C36", "#CFC6AE", U::Other},
    {"borderStrong", "border2", "#3A4150", "#A89E83", U::Other},
    {"grid", "grid", "#262C36", "#E1D9C2", U::Other},
    {"plotAxis", "plotAxis", "#4A4F58", "#A89E83", U::Other},
    {"tooltipBg", "tooltip", "#1A1F28", "#FBF8EE", U::Other},
    // Scroll bar handles, 3 : 1 against their groove (the page).
    {"scrollHandle", "handle", "#5F6673", "#857C66", U::Other},
    // Text. The light muted and unit greys, the dark unit grey and the light accent are
    // darkened or lightened from their first values so that captions and units read.
    {"textPrimary", "text", "#E8E1D3", "#1F1B14", U::Ink},
    {"textSecondary", "text2", "#BAB3A4", "#5C5448", U::Ink},
    {"textMuted", "muted", "#8A8579", "#625A49", U::Ink},
    {"textDisabled", "disabled", "#5A5A5A", "#B5AC95", U::Other},
    {"textUnit", "unit", "#A39C8E", "#5F5646", U::Ink},
    // Placeholder texts of empty inputs, 4.5 : 1 on the input and its focused face.
    {"placeholder", "placeholder", "#968F81", "#625A49", U::Ink},
    {"accent", "accent", "#D97706", "#A14A08", U::Ink},
    {"accentHover", "accentHov", "#F59E0B", "#D97706", U::Other},
    {"accentLight", "accentLt", "#F5C887", "#8C3F06", U::Ink},
    {"accentPressed", "accentPr", "#B45309", "#7C3D08", U::Other},
    {"error", "error", "#FCA5A5", "#B91C1C", U::Ink},
    {"warning", "warn", "#FDBA74", "#A14A08", U::Ink},
    {"textOnAccent", "onAccent", "#0E1116", "#FBF8EE", U::Other},
    // Value-origin inks on the inputs and the driver list's rows: light, the driver record's
    // colours darkened to read at 4.5 : 1 on both row colours (panel and sunken); dark, the
    // model palette's blue and green.
    {"computedValue", "computed", "#7DD3FC", "#17699A", U::Other},
    {"enteredValue", "entered", "#A3E635", "#28702D", U::Other},
    // Inks of the enclosure page: the front-chamber sky blue, the wiring grey, the alignment
    // violet (with its hover wash) and the success lime of the dark page, darker on the light one.
    {"frontInk", "sky", "#7DD3FC", "#0369A1", U::Ink},
    {"wiringInk", "dim", "#8A8579", "#5C5448", U::Ink},
    {"alignInk", "violet", "#C4B5FD", "#6D28D9", U::Ink},
    {"alignWash", "violetWash", "rgba(196,181,253,0.08)", "rgba(109,40,217,0.08)", U::Other},
    {"successInk", "lime", "#A3E635", "#3F6212", U::Ink},
    {"sectionInk", "slate", "#9CA3AF", "#4B5563", U::Ink},
    // Greys of the entry and driver pages, written for the light page: near-black radio text,
    // body text, intros and descriptions, italic notes, small captions.
    {"radioInk", "strong", "#BAB3A4", "#3A3A3A", U::Ink},
    {"bodyInk", "body", "#BAB3A4", "#444444", U::Ink},
    {"noteInk", "note", "#BAB3A4", "#555555", U::Ink},
    {"asideInk", "aside", "#A39C8E", "#666666", U::Ink},
    {"faintInk", "faint", "#9A9385", "#5A5A5A", U::Ink},
    // Verdict inks of the forms: pass green, fail red, the blue of a note, the red of a target
    // voltage and the orange of a near miss.
    {"passInk", "pass", "#27AE60", "#1B7340", U::Ink},
    {"failInk", "fail", "#E74C3C", "#B83227", U::Ink},
    {"infoInk", "info", "#7DD3FC", "#17699A", U::Ink},
    {"targetInk", "target", "#FCA5A5", "#C0392B", U::Ink},
    {"cautionInk", "caution", "#E67E22", "#A65400", U::Ink},
    {"splInk", "spl", "#7DD3FC", "#1A6080", U::Ink},
    {"tableHeadBg", "tableHead", "#262C36", "#DFE6E9", U::Other},
    {"groupLine", "groupLine", "#3A4150", "#DDDDDD", U::Other},
    // Filled buttons: dark text on the bright faces of the dark page, white on the deeper
    // faces of the light one.
    {"onFill", "onFill", "#0E1116", "#FFFFFF", U::Other},
    {"amberFill", "amber", "#F59E0B", "#A14A08", U::Fill},
    {"greenFill", "green", "#27AE60", "#1E8449", U::Fill},
    {"greenHoverFill", "greenHov", "#2ECC71", "#196F3D", U::Fill},
    {"orangeFill", "orange", "#F39C12", "#A65400", U::Fill},
    {"orangeHoverFill", "orangeHov", "#E67E22", "#8E4A00", U::Fill},
    {"greyFill", "grey", "#95A5A6", "#5F7273", U::Fill},
    {"greyHoverFill", "greyHov", "#7F8C8D", "#4A5A5B", U::Fill},
    // Faces of disabled buttons: tinted pale boxes on the light page, the sunken face on the dark.
    {"offFace", "offFace", "#14181F", "#E8E8E8", U::Other},
    {"offGreen", "offGreen", "#14181F", "#B0D9C0", U::Other},
    {"offOrange", "offOrange", "#14181F", "#E0D0B0", U::Other},
    {"offRed", "offRed", "#14181F", "#E0C0C0", U::Other},
    {"offText", "offText", "#8A8579", "#AAAAAA", U::Other},
    // The entry forms' deep button faces and chosen options, alike in both modes, with white
    // text on them.
    {"faceText", "faceText", "#FFFFFF", "#FFFFFF", U::Other},
    {"hintFace", "hintFace", "#6B2A40", "#6B2A40", U::Other},
    {"hintHoverFace", "hintHov", "#8B3A50", "#8B3A50", U::Other},
    {"hintPressedFace", "hintPr", "#4A1A2E", "#4A1A2E", U::Other},
    {"splFace", "splFace", "#1A6080", "#1A6080", U::Other},
    {"splHoverFace", "splHov", "#2A80A0", "#2A80A0", U::Other},
    {"splPressedFace", "splPr", "#0A4060", "#0A4060", U::Other},
    {"saveAsNewFace", "saveAsNew", "#1A7DB5", "#1A7DB5", U::Other},
};

const QHash<QString, const Theme::Colour *> &tokenIndex()
{
    static const QHash<QString, const Theme::Colour *> index = [] {
        QHash<QString, const Theme::Colour *> h;
        for (const Theme::Colour &c : colourTable)
            h.insert(QString::fromLatin1(c.token), &c);
        return h;
    }();
    return index;
}

// A hex colour is written as "#rrggbb" in lower case; other values (rgba) as they stand.
QString valueText(const char *value)
{
    const QString text = QString::fromLatin1(value);
    return text.startsWith(QLatin1Char('#')) ? hexColor(QColor(text)) : text;
}

Theme::StyleSheetHook &styleSheetHook()
{
    static Theme::StyleSheetHook hook;
    return hook;
}

} // namespace

Theme *Theme::instance()
{
    static Theme theme;
    return &theme;
}

Theme::Theme() : QObject(nullptr)
{
    reloadMode();
}

Theme::Mode Theme::mode() const
{
    return currentMode;
}

void Theme::reloadMode()
{
    QSettings settings;
    const QString text = settings.value(modeKey, QStringLiteral("dark")).toString();
    currentMode = text.compare(QLatin1String("light"), Qt::CaseInsensitive) == 0 ? Light : Dark;
}

void Theme::saveMode() const
{
    QSettings settings;
    settings.setValue(modeKey, currentMode == Light ? QStringLiteral("light") : QStringLiteral("dark"));
}

void Theme::setMode(Mode m)
{
    if (m == currentMode)
        return;
    currentMode = m;
    saveMode();
    // Receivers read the new colours while the old style sheet is still set.
    emit themeChanged();
    if (styleSheetHook())
        styleSheetHook()(styleSheet());
}

void Theme::setStyleSheetHook(StyleSheetHook hook)
{
    styleSheetHook() = std::move(hook);
}

QColor Theme::pageBg() const
{
    return colour("page");
}
QColor Theme::panelBg() const
{
    return colour("panel");
}
QColor Theme::sunkenBg() const
{
    return colour("sunken");
}
QColor Theme::inputBg() const
{
    return colour("input");
}
QColor Theme::inputBgFocus() const
{
    return colour("inputFocus");
}
QColor Theme::statusbarBg() const
{
    return colour("statusbar");
}
QColor Theme::plotBg() const
{
    return colour("plot");
}
QColor Theme::sidebarBg() const
{
    return colour("sidebar");
}
QColor Theme::border() const
{
    return colour("border");
}
QColor Theme::borderStrong() const
{
    return colour("border2");
}
QColor Theme::grid() const
{
    return colour("grid");
}
QColor Theme::textPrimary() const
{
    return colour("text");
}
QColor Theme::textSecondary() const
{
    return colour("text2");
}
QColor Theme::textMuted() const
{
    return colour("muted");
}
QColor Theme::textDisabled() const
{
    return colour("disabled");
}
QColor Theme::textUnit() const
{
    return colour("unit");
}
QColor Theme::accent() const
{
    return colour("accent");
}
QColor Theme::accentHover() const
{
    return colour("accentHov");
}
QColor Theme::accentLight() const
{
    return colour("accentLt");
}
QColor Theme::accentPressed() const
{
    return colour("accentPr");
}
QColor Theme::error() const
{
    return colour("error");
}
QColor Theme::warning() const
{
    return colour("warn");
}
QColor Theme::textOnAccent() const
{
    return colour("onAccent");
}
QColor Theme::plotText() const
{
    return textPrimary();
}
QColor Theme::plotAxisText() const
{
    return textMuted();
}
QColor Theme::plotAxis() const
{
    return colour("plotAxis");
}
QColor Theme::tooltipBg() const
{
    return colour("tooltip");
}
QColor Theme::placeholderText() const
{
    return colour("placeholder");
}
QColor Theme::computedValue() const
{
    return colour("computed");
}
QColor Theme::enteredValue() const
{
    return colour("entered");
}

const QList<Theme::Colour> &Theme::colours()
{
    return colourTable;
}

QColor Theme::colour(const char *token) const
{
    const Colour *c = tokenIndex().value(QString::fromLatin1(token));
    Q_ASSERT(c);
    return QColor(QString::fromLatin1(currentMode == Light ? c->light : c->dark));
}

namespace {

// Curve colours, dark / light / paper. On paper each stays 3:1 against white and apart from
// the others (at least 35 in CIELAB), where darkening the screen's colours brings the amber
// and the orange, or the red and the orange, together.
const char *const curvePalette[][3] = {
    {"#F59E0B", "#B45309", "#A16207"}, {"#5EEAD4", "#0F766E", "#0F766E"}, {"#F472B6", "#BE185D", "#DB2777"},
    {"#A3E635", "#4D7C0F", "#4D7C0F"}, {"#7DD3FC", "#0369A1", "#0369A1"}, {"#FCA5A5", "#B91C1C", "#991B1B"},
    {"#C4B5FD", "#6D28D9", "#7C3AED"}, {"#FDBA74", "#C2410C", "#EA580C"},
};

QList<QColor> curveColors(int column)
{
    QList<QColor> colors;
    for (const auto &p : curvePalette)
        colors.append(QColor(QString::fromLatin1(p[column])));
    return colors;
}

} // namespace

QList<QColor> Theme::plotPalette() const
{
    return curveColors(currentMode == Light ? 1 : 0);
}

QList<QColor> Theme::paperPalette()
{
    return curveColors(2);
}

int Theme::plotPaletteIndex(const QColor &color)
{
    for (int column = 0; column < 2; ++column) {
        const QList<QColor> colors = curveColors(column);
        const qsizetype i = colors.indexOf(color);
        if (i >= 0)
            return int(i);
    }
    return -1;
}

QString Theme::styleSheet() const
{
    return themed(QString::fromUtf8(styleSheetTemplate()));
}

QString Theme::themed(const QString &style)
{
    const bool light = instance()->mode() == Light;
    const QHash<QString, const Colour *> &index = tokenIndex();
    QString out;
    out.reserve(style.size());
    qsizetype from = 0;
    while (from < style.size()) {
        const qsizetype open = style.indexOf(QLatin1Char('%'), from);
        if (open < 0)
            break;
        const qsizetype close = style.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0)
            break;
        const Colour *c = index.value(style.mid(open + 1, close - open - 1));
        if (!c) {
            // Not a token: keep the first percent sign; the second may open one.
            out += style.mid(from, close - from);
            from = close;
            continue;
        }
        out += style.mid(from, open - from);
        out += valueText(light ? c->light : c->dark);
        from = close + 1;
    }
    out += style.mid(from);
    return out;
}
