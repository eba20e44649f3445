#pragma once

#include <QString>

// A stored or typed name placed inside a longer text (a list entry, a legend, a status line, a
// question): wrapped in FIRST STRONG ISOLATE (U+2068) ... POP DIRECTIONAL ISOLATE (U+2069) when
// it holds right-to-left letters or direction controls, so that neither its direction nor an
// override in it turns the program's words after it around. Isolates inside the name are
// balanced first (a stray U+2069 is dropped, an open isolate closed), so the name cannot end
// the wrapping early. A name of left-to-right letters, digits and punctuation only shows the
// same either way and is returned as it is. Not for a name that stands alone (a line edit, a
// table cell holding only the name).
QString isolatedName(const QString &name);

// The longest name a list entry, chooser row or table cell shows; a longer one is cut there
// and ends in "…" (the whole name goes into the tooltip).
inline constexpr qsizetype maxShownNameChars = 60;

// The name as a list entry shows it: at most maxShownNameChars characters, never cut inside a
// surrogate pair, "…" added where it was cut.
QString shortenedName(const QString &name);

// The name as a list entry whose end matters shows it (a model's name, which ends in its
// driver's model, volume and type): at most maxShownNameChars characters, the middle cut out
// and "…" in its place, so that the start and the end stay; never cut inside a surrogate pair.
QString middleShortenedName(const QString &name);
