#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// A colour as "#rrggbb" in lower case.
inline QString hexColor(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// The program's single authority for colour: the current mode (dark or light,
// kept in the setting "ui/themeMode"), each colour role of that mode, the model
// palette, the application style sheet and the token substitution of widget styles.
class Theme : public QObject {
    Q_OBJECT
public:
    enum Mode { Dark = 0, Light = 1 };

    static Theme *instance();

    Mode mode() const;
    void setMode(Mode m);
    void saveMode() const;

    QColor pageBg() const;
    QColor panelBg() const;
    QColor sunkenBg() const;
    QColor inputBg() const;
    QColor inputBgFocus() const;
    QColor statusbarBg() const;
    QColor plotBg() const;
    QColor sidebarBg() const;
    QColor border() const;
    QColor borderStrong() const;
    QColor grid() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textMuted() const;
    QColor textDisabled() const;
    QColor textUnit() const;
    QColor accent() const;
    QColor accentHover() const;
    QColor accentLight() const;
    QColor accentPressed() const;
    QColor error() const;
    QColor warning() const;
    QColor textOnAccent() const;
    QColor plotText() const;
    QColor plotAxisText() const;
    QColor plotAxis() const;
    QColor tooltipBg() const;
    QColor placeholderText() const;

    QList<QColor> plotPalette() const;
    // The palette's colours for paper, entry for entry: darker than the screen's, each at least
    // 3:1 against white and clearly apart from the others.
    static QList<QColor> paperPalette();
    // Position of a colour in the palette of either mode, -1 when it is none of them.
    static int plotPaletteIndex(const QColor &color);

    // One row of the colour table: the role's name, its token in style strings ("%page%"),
    // and its colour in each mode. The application style sheet and every widget style use
    // these tokens; inks are text colours, fills are button faces that carry "%onFill%".
    enum class Use { Surface, Ink, Fill, Other };
    struct Colour {
        const char *role;
        const char *token;
        const char *dark;
        const char *light;
        Use use;
    };
    static const QList<Colour> &colours();

    // The application style sheet with its tokens resolved for the current mode.
    QString styleSheet() const;

    // Called with the new style sheet after setMode has emitted themeChanged; the widget
    // layer installs it so the whole application restyles without this library knowing widgets.
    using StyleSheetHook = std::function<void(const QString &)>;
    static void setStyleSheetHook(StyleSheetHook hook);

    // Reads the stored mode again (the setting may have been changed from outside).
    void reloadMode();

    // The text with every colour token ("%text%", "%border2%", …) replaced by the current
    // mode's colour; anything between percent signs that is no token stays as it is.
    static QString themed(const QString &style);

    // The value-origin colours on an input: in light mode the computed blue and typed green of
    // the driver record (the blue darkened to stay readable), in dark mode the blue and green
    // of the model palette, which stay readable on the dark inputs.
    QColor computedValue() const;
    QColor enteredValue() const;

signals:
    void themeChanged();

private:
    Theme();
    QColor colour(const char *token) const;

    Mode currentMode = Dark;
};
