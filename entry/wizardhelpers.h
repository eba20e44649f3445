#pragma once

#include "entry/formhelpers.h"

#include <QString>

class QFormLayout;
class QLabel;

// Label and text helpers of the wizard's pages; in a namespace of their own so they
// never clash with the same-named helpers of the other entry forms.
namespace WizardUi {

// An instruction paragraph: word-wrapped rich text on the panel colour with an accent bar.
QLabel *makeInfoLabel(const QString &richText);

// A live read-out "–" in bold accent colour.
QLabel *makeResultLabel();

// A form with right-aligned captions; spacing -1 keeps the style's default.
QFormLayout *makeForm(int spacing);

// Wizard field name of a shared measurement box ("Re", "vmeas", …).
QString fieldName(MeasurementBox box);

} // namespace WizardUi
