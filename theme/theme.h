#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

// A colour as "#rrggbb" in lower case.
inline QString hexColor(const QColor &c) { return c.name(QColor::HexRgb); }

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

    QList<QColor> plotPalette() const;

    QString styleSheet() const;

    // Called with the new style sheet after setMode has emitted themeChanged; the widget
    // layer installs it so the whole application restyles without this library knowing widgets.
    using StyleSheetHook = std::function<void(const QString &)>;
    static void setStyleSheetHook(StyleSheetHook hook);

    // Reads the stored mode again (the setting may have been changed from outside).
    void reloadMode();

    // The style string with the widget colour tokens ("%text%", "%border2%", …)
    // replaced by the current mode's colours.
    static QString themed(const QString &style);

    // As themed, for a style that writes fixed colours meant for a light background: in dark
    // mode each declaration named first in a pair is replaced by the second, which takes its
    // colour from the theme ({"color:#3a3a3a", "color:%text2%"}); in light mode the style keeps
    // its fixed colours.
    using Replacements = std::initializer_list<std::pair<const char *, const char *>>;
    static QString themed(const QString &style, Replacements inDark);
    // The mirror case: a style that writes fixed colours meant for the dark page takes, in light
    // mode only, the second text of each pair in place of the first.
    static QString themedInLight(const QString &style, Replacements inLight);

    // Replacements several pages share: near-black radio text takes the secondary text colour,
    // white text on a bright button takes the text-on-accent colour.
    static const Replacements radioTextInDark;
    static const Replacements whiteTextInDark;

    // The value-origin colours on an input: in light mode the fixed computed blue and typed
    // green of the driver record, in dark mode the blue and green of the model palette, which
    // stay readable on the dark inputs.
    QColor computedValue() const;
    QColor enteredValue() const;

signals:
    void themeChanged();

private:
    Theme();

    Mode currentMode = Dark;
};
