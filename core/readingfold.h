#pragma once

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QStringView>

#include <memory>
#include <string>
#include <vector>

// Which letters the driver lists take as one: those their collator, the one that sorts the lists,
// holds equal at its first level, where case and accents do not count. Each character is spelled
// as the shortest text that collator files it with: "É", "é" and "e" as "e", "ß" as "ss", "Ø" as
// "o" in English but as "ø" in Danish (a letter of its own there, after "z"), a combining accent
// as nothing. The search compares texts so spelled, so it finds a name under the letters the sort
// files it among. Spellings go character by character: a run of letters the collator takes as one
// (a Spanish "ch", say) is spelled by its letters.
class ReadingFold {
public:
    // The fold of locale's collator, one per locale; it may be used from any thread.
    static std::shared_ptr<ReadingFold> of(const QLocale &locale);

    explicit ReadingFold(const QLocale &locale);

    // Appends the spelling of text to out, one code point after another.
    void append(QStringView text, std::u32string &out);
    std::u32string spelled(QStringView text);

private:
    // The spelling of a character beyond ASCII, worked out on its first use (lock held).
    const std::u32string &spellingOf(char32_t c);
    // Whether the collator holds a and b equal at its first level.
    bool sameLetters(const QString &a, const QString &b) const;

    QMutex lock;
    QCollator collator;
    // The texts of one and two lower-case ASCII letters, in the collator's order.
    std::vector<QString> asciiTexts;
    QHash<char32_t, std::u32string> known;
};
