#include "theme/theme.h"

#include "theme/stylesheettemplate.h"

#include <QSettings>

namespace {

const char *const modeKey = "ui/themeMode";

struct Pair {
    const char *dark;
    const char *light;
};

QColor pick(Theme::Mode m, Pair p) { return QColor(QString::fromLatin1(m == Theme::Light ? p.light : p.dark)); }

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

Theme::Theme() : QObject(nullptr) { reloadMode(); }

Theme::Mode Theme::mode() const { return currentMode; }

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

void Theme::setStyleSheetHook(StyleSheetHook hook) { styleSheetHook() = std::move(hook); }

QColor Theme::pageBg() const { return pick(currentMode, {"#0E1116", "#F4EFE3"}); }
QColor Theme::panelBg() const { return pick(currentMode, {"#161A21", "#FBF8EE"}); }
QColor Theme::sunkenBg() const { return pick(currentMode, {"#14181F", "#ECE5D2"}); }
QColor Theme::inputBg() const { return pick(currentMode, {"#1A1F28", "#FFFDF6"}); }
QColor Theme::inputBgFocus() const { return pick(currentMode, {"#1E2530", "#FFFFFF"}); }
QColor Theme::statusbarBg() const { return pick(currentMode, {"#0A0C10", "#E8E0CB"}); }
QColor Theme::plotBg() const { return pick(currentMode, {"#14181F", "#FFFDF6"}); }
QColor Theme::sidebarBg() const { return pick(currentMode, {"#0A0C10", "#E8E0CB"}); }
QColor Theme::border() const { return pick(currentMode, {"#262C36", "#CFC6AE"}); }
QColor Theme::borderStrong() const { return pick(currentMode, {"#3A4150", "#A89E83"}); }
QColor Theme::grid() const { return pick(currentMode, {"#262C36", "#E1D9C2"}); }
QColor Theme::textPrimary() const { return pick(currentMode, {"#E8E1D3", "#1F1B14"}); }
QColor Theme::textSecondary() const { return pick(currentMode, {"#BAB3A4", "#5C5448"}); }
QColor Theme::textMuted() const { return pick(currentMode, {"#8A8579", "#7C7460"}); }
QColor Theme::textDisabled() const { return pick(currentMode, {"#5A5A5A", "#B5AC95"}); }
QColor Theme::textUnit() const { return pick(currentMode, {"#6E6960", "#8C8270"}); }
QColor Theme::accent() const { return pick(currentMode, {"#D97706", "#B45309"}); }
QColor Theme::accentHover() const { return pick(currentMode, {"#F59E0B", "#D97706"}); }
QColor Theme::accentLight() const { return pick(currentMode, {"#F5C887", "#8C3F06"}); }
QColor Theme::accentPressed() const { return pick(currentMode, {"#B45309", "#7C3D08"}); }
QColor Theme::error() const { return pick(currentMode, {"#FCA5A5", "#B91C1C"}); }
QColor Theme::warning() const { return pick(currentMode, {"#FDBA74", "#B45309"}); }
QColor Theme::textOnAccent() const { return pick(currentMode, {"#0E1116", "#FBF8EE"}); }
QColor Theme::plotText() const { return textPrimary(); }
QColor Theme::plotAxisText() const { return textMuted(); }
QColor Theme::plotAxis() const { return pick(currentMode, {"#4A4F58", "#A89E83"}); }
QColor Theme::tooltipBg() const { return pick(currentMode, {"#1A1F28", "#FBF8EE"}); }
// Light: the record's computedValueColor and enteredValueColor; dark: palette colours 5 and 4.
QColor Theme::computedValue() const
{
    return pick(currentMode, {"#7DD3FC", "#1A7DB5"});
}
QColor Theme::enteredValue() const
{
    return pick(currentMode, {"#A3E635", "#2E7D32"});
}

QList<QColor> Theme::plotPalette() const
{
    static const Pair palette[] = {
        {"#F59E0B", "#B45309"}, {"#5EEAD4", "#0F766E"}, {"#F472B6", "#BE185D"}, {"#A3E635", "#4D7C0F"},
        {"#7DD3FC", "#0369A1"}, {"#FCA5A5", "#B91C1C"}, {"#C4B5FD", "#6D28D9"}, {"#FDBA74", "#C2410C"},
    };
    QList<QColor> colors;
    for (const Pair &p : palette)
        colors.append(pick(currentMode, p));
    return colors;
}

QString Theme::styleSheet() const
{
    // Longer tokens first where one contains another ("%INPUT_BG_FOCUS%" before "%INPUT_BG%").
    const std::pair<const char *, QColor> tokens[] = {
        {"%PAGE_BG%", pageBg()},
        {"%PANEL_BG%", panelBg()},
        {"%SUNKEN_BG%", sunkenBg()},
        {"%INPUT_BG_FOCUS%", inputBgFocus()},
        {"%INPUT_BG%", inputBg()},
        {"%STATUSBAR_BG%", statusbarBg()},
        {"%BORDER_STRONG%", borderStrong()},
        {"%BORDER%", border()},
        {"%TEXT_PRIMARY%", textPrimary()},
        {"%TEXT_SECONDARY%", textSecondary()},
        {"%TEXT_DISABLED%", textDisabled()},
        {"%TEXT_MUTED%", textMuted()},
        {"%TEXT_UNIT%", textUnit()},
        {"%TEXT_ON_ACCENT%", textOnAccent()},
        {"%ACCENT_PRESSED%", accentPressed()},
        {"%ACCENT_HOVER%", accentHover()},
        {"%ACCENT_LIGHT%", accentLight()},
        {"%ACCENT%", accent()},
    };
    QString sheet = QString::fromUtf8(styleSheetTemplate());
    for (const auto &t : tokens)
        sheet.replace(QLatin1String(t.first), hexColor(t.second));
    return sheet;
}

QString Theme::themed(const QString &style)
{
    const Theme *t = instance();
    // "%inputFocus%" before "%input%", "%border2%" before "%border%", "%text2%" before "%text%",
    // and the three accent variants before "%accent%".
    const std::pair<const char *, QColor> tokens[] = {
        {"%page%", t->pageBg()},
        {"%panel%", t->panelBg()},
        {"%sunken%", t->sunkenBg()},
        {"%inputFocus%", t->inputBgFocus()},
        {"%input%", t->inputBg()},
        {"%statusbar%", t->statusbarBg()},
        {"%border2%", t->borderStrong()},
        {"%border%", t->border()},
        {"%grid%", t->grid()},
        {"%text2%", t->textSecondary()},
        {"%text%", t->textPrimary()},
        {"%muted%", t->textMuted()},
        {"%disabled%", t->textDisabled()},
        {"%unit%", t->textUnit()},
        {"%onAccent%", t->textOnAccent()},
        {"%accentHov%", t->accentHover()},
        {"%accentLt%", t->accentLight()},
        {"%accentPr%", t->accentPressed()},
        {"%accent%", t->accent()},
        {"%error%", t->error()},
        {"%warn%", t->warning()},
    };
    QString out = style;
    for (const auto &tok : tokens)
        out.replace(QLatin1String(tok.first), hexColor(tok.second), Qt::CaseSensitive);
    return out;
}

const Theme::Replacements Theme::radioTextInDark = {{"color:#3a3a3a", "color:%text2%"}};
const Theme::Replacements Theme::whiteTextInDark = {{"color:white", "color:%onAccent%"}};

namespace {

QString replacedIn(Theme::Mode mode, const QString &style, Theme::Replacements replacements)
{
    QString out = style;
    if (Theme::instance()->mode() == mode)
        for (const auto &r : replacements)
            out.replace(QLatin1String(r.first), QLatin1String(r.second), Qt::CaseSensitive);
    return Theme::themed(out);
}

} // namespace

QString Theme::themed(const QString &style, Replacements inDark) { return replacedIn(Dark, style, inDark); }

QString Theme::themedInLight(const QString &style, Replacements inLight)
{
    return replacedIn(Light, style, inLight);
}
