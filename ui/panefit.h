#pragma once

class QSplitter;
class QTabWidget;

// Keeps the current page of tabs, a pane of splitter whose pages scroll, shown whole where the
// window has room: when the page needs more height than its pane has (a row appears, another tab
// is chosen), the pane grows, up to its maximum height, taking the room from the pane above as
// far as that pane stays above its own minimum. It never shrinks a pane, so a height the user
// dragged to stays once the page fits.
void growPaneToShowPage(QSplitter *splitter, QTabWidget *tabs);
