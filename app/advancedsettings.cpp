#include "app/mainwindow.h"

#include "app/advancedsettingsdialog.h"
#include "enclosure/enclosurewidget.h"
#include "theme/theme.h"

#include <QStatusBar>

// On OK the theme is kept and the speed of sound of the shown air and the ranges reach the
// enclosure page; otherwise only the theme goes back to the mode found at opening.
void MainWindow::showAdvancedSettings()
{
    auto *dialog = new AdvancedSettingsDialog(enclosure->plotRanges(), this);
    Theme *theme = Theme::instance();
    if (dialog->exec() == QDialog::Accepted) {
        theme->saveMode();
        const AirConditions air = dialog->airConditions();
        const double c = airSpeedOfSound(air);
        enclosure->setSpeedOfSound(c);
        statusBar()->showMessage(speedOfSoundMessage(c, air), 8000);
        enclosure->setPlotRanges(dialog->plotRanges());
    } else if (theme->mode() != dialog->modeAtOpening()) {
        theme->setMode(dialog->modeAtOpening());
    }
    dialog->deleteLater();
}
