#include "ui/themeapp.h"

#include "theme/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace {

// The unresolved style or text, and what it resolved to when set: a widget whose style no
// longer equals the resolved one has been restyled by its page and is not touched.
const char *const styleTemplateKey = "themedStyle";
const char *const styleResolvedKey = "themedStyleResolved";
const char *const textTemplateKey = "themedText";
const char *const textResolvedKey = "themedTextResolved";

const QString monoFamily = QStringLiteral("IBM Plex Mono");

void followThemeChanges()
{
    static bool connected = false;
    if (connected || !qApp)
        return;
    connected = true;
    QObject::connect(Theme::instance(), &Theme::themeChanged, qApp, &restyleThemedWidgets);
}

// The style sheet gives a placeholder its text colour at half strength, too faint to read:
// every input that can show one takes the theme's placeholder ink whenever it is (re)styled.
bool showsPlaceholder(const QObject *o)
{
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QTextEdit *>(o) ||
           qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QComboBox *>(o);
}

void setPlaceholderInk(QWidget *w)
{
    const QColor ink = Theme::instance()->placeholderText();
    QPalette palette = w->palette();
    bool changed = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (palette.color(group, QPalette::PlaceholderText) != ink) {
            palette.setColor(group, QPalette::PlaceholderText, ink);
            changed = true;
        }
    }
    if (changed)
        w->setPalette(palette);
}

class PlaceholderInk : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Polish || type == QEvent::StyleChange || type == QEvent::PaletteChange) &&
            watched->isWidgetType() && showsPlaceholder(watched))
            setPlaceholderInk(static_cast<QWidget *>(watched));
        return false;
    }
};

// A widget's style is set again only where the mode changes it: each setting restyles the
// widget and everything inside it.
void applyStyle(QWidget *widget, const QString &style)
{
    const QString resolved = Theme::themed(style);
    widget->setProperty(styleTemplateKey, style);
    widget->setProperty(styleResolvedKey, resolved);
    if (widget->styleSheet() != resolved)
        widget->setStyleSheet(resolved);
}

void applyText(QLabel *label, const QString &text)
{
    const QString resolved = Theme::themed(text);
    label->setProperty(textTemplateKey, text);
    label->setProperty(textResolvedKey, resolved);
    if (label->text() != resolved)
        label->setText(resolved);
}

// Whether the mono face is installed: asked once, since the font database walks every family.
bool haveMonoFamily()
{
    static const bool installed = QFontDatabase::hasFamily(monoFamily);
    return installed;
}

} // namespace

QFont fixedPitchFont(double pointSize)
{
    QFont font = haveMonoFamily() ? QFont(monoFamily) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pointSize);
    return font;
}

void installTheme(QApplication *app)
{
    if (!app)
        return;
    // A style sheet that names a missing family falls back to a proportional face, generic
    // "monospace" included; the system's fixed font keeps sketches and columns aligned.
    if (!haveMonoFamily())
        QFont::insertSubstitution(monoFamily, QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    followThemeChanges();
    static QPointer<PlaceholderInk> placeholders;
    if (!placeholders) {
        placeholders = new PlaceholderInk(app);
        app->installEventFilter(placeholders);
    }
    app->setStyleSheet(Theme::instance()->styleSheet());
    QPointer<QApplication> target(app);
    Theme::setStyleSheetHook([target](const QString &sheet) {
        if (target)
            target->setStyleSheet(sheet);
    });
}

void setThemedStyle(QWidget *widget, const QString &style)
{
    if (!widget)
        return;
    followThemeChanges();
    applyStyle(widget, style);
}

void setThemedStyle(QWidget *widget, const char *style)
{
    setThemedStyle(widget, QString::fromUtf8(style));
}

void setThemedText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    followThemeChanges();
    applyText(label, text);
}

void restyleThemedWidgets()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        const QVariant style = w->property(styleTemplateKey);
        if (style.isValid()) {
            if (w->styleSheet() == w->property(styleResolvedKey).toString())
                applyStyle(w, style.toString());
            else
                w->setProperty(styleTemplateKey, QVariant());
        }
        auto *label = qobject_cast<QLabel *>(w);
        const QVariant text = label ? label->property(textTemplateKey) : QVariant();
        if (text.isValid()) {
            if (label->text() == label->property(textResolvedKey).toString())
                applyText(label, text.toString());
            else
                label->setProperty(textTemplateKey, QVariant());
        }
    }
}
