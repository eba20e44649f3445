/*
 * Builds the two static tables that drive the datasheet form. Each Field row ties a DriverRecord
 * member to its spin box member, object name, range, decimals, step and origin bit. Each
 * HintButton row ties a button to a DatasheetHints member, the box it fills with that box's origin
 * bit, and the decimals and unit of its text. Each function builds its table once, on the first
 * call, as a function-local static and returns a reference to it.
 */
#include "entry/datasheetfields.h"

const QList<DatasheetEntryWidget::Field> &DatasheetEntryWidget::fields()
{
    using W = DatasheetEntryWidget;
    using R = DriverRecord;
    // Nine rows carry -1 and so have no origin bit: Le, fs, Znom, fLe, KLe, Xmax, Xlim, Pe and Hg.
    // updateOriginColors colours these only by whether their value is above 0.
    static const QList<Field> table = {
        {&R::Re, &W::reSpin, "reSpin", 0, 200, 3, 0.01, FieldRe},
        {&R::Le, &W::leSpin, "leSpin", 0, 100, 3, 0.01, -1},
        {&R::fs, &W::fsSpin, "fsSpin", 0, 2000, 2, 0.1, -1},
        {&R::Qms, &W::qmsSpin, "qmsSpin", 0, 100, 3, 0.01, FieldQms},
        {&R::Qes, &W::qesSpin, "qesSpin", 0, 100, 3, 0.01, FieldQes},
        {&R::Qts, &W::qtsSpin, "qtsSpin", 0, 100, 3, 0.01, FieldQts},
        {&R::mms, &W::mmsSpin, "mmsSpin", 0, 2000, 3, 0.1, FieldMms},
        {&R::Cms, &W::cmsSpin, "cmsSpin", 0, 10000, 3, 0.1, FieldCms},
        {&R::Rms, &W::rmsSpin, "rmsSpin", 0, 100, 4, 0.0001, FieldRms},
        {&R::BL, &W::blSpin, "blSpin", 0, 500, 3, 0.01, FieldBL},
        {&R::Dd, &W::ddSpin, "ddSpin", 0, 800, 1, 0.5, FieldDd},
        {&R::Sd, &W::sdSpin, "sdSpin", 0, 5000, 2, 0.5, FieldSd},
        {&R::Vas, &W::vasSpin, "vasSpin", 0, 99999, 3, 0.001, FieldVas},
        {&R::spl, &W::splSpin, "splSpin", 0, 200, 1, 0.1, FieldSpl},
        {&R::Znom, &W::znomSpin, "znomSpin", 0, 1000, 1, 0.5, -1},
        {&R::fLe, &W::fLeSpin, "fLeSpin", 0, 100000, 1, 10, -1},
        {&R::KLe, &W::kLeSpin, "kLeSpin", 0, 100, 5, 0.0001, -1},
        {&R::Xmax, &W::xmaxSpin, "xmaxSpin", 0, 200, 2, 0.1, -1},
        {&R::Xlim, &W::xlimSpin, "xlimSpin", 0, 200, 2, 0.1, -1},
        {&R::Pe, &W::peSpin, "peSpin", 0, 10000, 1, 1, -1},
        {&R::Hg, &W::hgSpin, "hgSpin", 0, 50, 2, 0.1, -1},
    };
    // The static lives until the program ends, so callers may keep the reference.
    return table;
}

const QList<DatasheetEntryWidget::HintButton> &DatasheetEntryWidget::hintButtons()
{
    using W = DatasheetEntryWidget;
    using H = DatasheetHints;
    // Qes, BL and Vas each have two rows, the plain hint and the one derived from SPL. Both rows
    // of a pair name the same target box and the same bit. The text decimals are separate from the
    // box's own decimals: Rms shows 5 on its button while its box has 4.
    static const QList<HintButton> table = {
        {&W::reHintButton, &H::re, &W::reSpin, FieldRe, 3, "Ω", "reHintButton"},
        {&W::qtsHintButton, &H::qts, &W::qtsSpin, FieldQts, 4, "", "qtsHintButton"},
        {&W::qmsHintButton, &H::qms, &W::qmsSpin, FieldQms, 4, "", "qmsHintButton"},
        {&W::qesHintButton, &H::qes, &W::qesSpin, FieldQes, 4, "", "qesHintButton"},
        {&W::qesFromSplButton, &H::qesFromSpl, &W::qesSpin, FieldQes, 3, "", "qesFromSplButton"},
        {&W::mmsHintButton, &H::mms, &W::mmsSpin, FieldMms, 3, "g", "mmsHintButton"},
        {&W::cmsHintButton, &H::cms, &W::cmsSpin, FieldCms, 4, "mm/N", "cmsHintButton"},
        {&W::rmsHintButton, &H::rms, &W::rmsSpin, FieldRms, 5, "kg/s", "rmsHintButton"},
        {&W::blHintButton, &H::bl, &W::blSpin, FieldBL, 3, "Tm", "blHintButton"},
        {&W::blFromSplButton, &H::blFromSpl, &W::blSpin, FieldBL, 3, "Tm", "blFromSplButton"},
        {&W::ddHintButton, &H::dd, &W::ddSpin, FieldDd, 1, "mm", "ddHintButton"},
        {&W::sdHintButton, &H::sd, &W::sdSpin, FieldSd, 2, "cm²", "sdHintButton"},
        {&W::vasHintButton, &H::vas, &W::vasSpin, FieldVas, 3, "L", "vasHintButton"},
        {&W::vasFromSplButton, &H::vasFromSpl, &W::vasSpin, FieldVas, 3, "L", "vasFromSplButton"},
        {&W::splHintButton, &H::spl, &W::splSpin, FieldSpl, 1, "dB", "splHintButton"},
    };
    // Like fields(), the table is built once and shared by every caller.
    return table;
}
