/*
 * Grows the splitter pane holding a tab widget when its current page, inside a scroll area, needs
 * more height than the viewport shows. A PaneFitter owned by the tab widget watches each page it
 * has seen for layout and show events, and reacts to every tab change. A burst of these events
 * collapses into one fit run from the event loop. The fit takes height only from the pane directly
 * above.
 */
#include "ui/panefit.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

class PaneFitter : public QObject {
public:
    PaneFitter(QSplitter *paneSplitter, QTabWidget *pageTabs)
        : QObject(pageTabs), splitter(paneSplitter), tabs(pageTabs)
    {
        // Pages watched earlier keep their filter, so their layout changes still schedule a fit,
        // which then works on whichever page is current.
        connect(tabs, &QTabWidget::currentChanged, this, &PaneFitter::watchCurrent);
        watchCurrent();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A page lays itself out again when a row shows or hides; its new height is known once
        // that has run, so the fit waits for the event loop.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            scheduleFit();
        return QObject::eventFilter(watched, event);
    }

private:
    QScrollArea *currentArea() const { return qobject_cast<QScrollArea *>(tabs->currentWidget()); }

    void watchCurrent()
    {
        if (QScrollArea *area = currentArea(); area && area->widget())
            area->widget()->installEventFilter(this);
        scheduleFit();
    }

    void scheduleFit()
    {
        // pending merges every request made before the event loop runs into a single fit.
        if (pending)
            return;
        pending = true;
        QTimer::singleShot(0, this, [this] {
            pending = false;
            fit();
        });
    }

    void fit()
    {
        QScrollArea *area = currentArea();
        // splitter is a QPointer, so a destroyed splitter gives -1 here. index < 1 also covers a
        // tab widget that is the first pane, with no pane above to take from.
        const int index = splitter ? splitter->indexOf(tabs) : -1;
        if (!area || !area->widget() || index < 1 || !tabs->isVisible())
            return;
        // Example: content needing 500 in a viewport of 420 gives missing = 80.
        const int missing = area->widget()->minimumSizeHint().height() - area->viewport()->height();
        if (missing <= 0)
            return;
        QList<int> sizes = splitter->sizes();
        QWidget *above = splitter->widget(index - 1);
        const int aboveMinimum = qMax(above->minimumHeight(), above->minimumSizeHint().height());
        // Example: missing 80, tabs at 300 with maximum 350, pane above at 260 with minimum 200:
        // grow = min(80, 50, 60) = 50, giving sizes 210 and 350.
        const int grow = std::min({missing, tabs->maximumHeight() - sizes[index], sizes[index - 1] - aboveMinimum});
        if (grow <= 0)
            return;
        sizes[index - 1] -= grow;
        sizes[index] += grow;
        splitter->setSizes(sizes);
    }

    QPointer<QSplitter> splitter;
    QTabWidget *tabs;
    bool pending = false;
};

} // namespace

void growPaneToShowPage(QSplitter *splitter, QTabWidget *tabs)
{
    new PaneFitter(splitter, tabs);
}
