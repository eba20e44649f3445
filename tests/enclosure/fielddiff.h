#pragma once

// The stored fields (those a model file holds) in which two models differ, by their names in
// the field table; widget-free, for the tests of what an edit writes.

#include "acoustics/boxmodel.h"

#include <QStringList>

inline QStringList storedFieldsChanged(const BoxModel &before, const BoxModel &after)
{
    QStringList changed;
    for (const BoxModelField &f : boxModelFields) {
        if (f.file == ModelFileForm::NotStored)
            continue;
        const bool same = f.text      ? f.text.of(before) == f.text.of(after)
                          : f.flag    ? f.flag.of(before) == f.flag.of(after)
                          : f.integer ? f.integer.of(before) == f.integer.of(after)
                          : f.number  ? f.number.of(before) == f.number.of(after)
                                      : f.colour.of(before) == f.colour.of(after);
        if (!same)
            changed << QLatin1String(f.name);
    }
    return changed;
}
