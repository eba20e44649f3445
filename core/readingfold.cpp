#include "core/readingfold.h"

#include <QMutexLocker>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

char32_t asciiSpelling(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

} // namespace

std::shared_ptr<ReadingFold> ReadingFold::of(const QLocale &locale)
{
    static QMutex foldsLock;
    static std::vector<std::pair<QLocale, std::shared_ptr<ReadingFold>>> folds;
    const QMutexLocker locked(&foldsLock);
    for (const auto &[foldLocale, fold] : folds) {
        if (foldLocale == locale)
            return fold;
    }
    folds.emplace_back(locale, std::make_shared<ReadingFold>(locale));
    return folds.back().second;
}

ReadingFold::ReadingFold(const QLocale &locale) : collator(locale) {}

void ReadingFold::append(QStringView text, std::u32string &out)
{
    // Only a character beyond ASCII needs the table of spellings, and so the lock.
    std::optional<QMutexLocker<QMutex>> locked;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            out.push_back(asciiSpelling(unit));
            continue;
        }
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            c = QChar::surrogateToUcs4(unit, text[++i].unicode());
        if (!locked)
            locked.emplace(&lock);
        out += spellingOf(c);
    }
}

std::u32string ReadingFold::spelled(QStringView text)
{
    std::u32string out;
    append(text, out);
    return out;
}

bool ReadingFold::sameLetters(const QString &a, const QString &b) const
{
    // Equal at the first level, a difference in the next letter decides, whatever the case and
    // accents of a and b; at a first-level difference, a and b decide.
    return collator.compare(a + u'2', b + u'1') > 0 && collator.compare(a + u'1', b + u'2') < 0;
}

const std::u32string &ReadingFold::spellingOf(char32_t c)
{
    if (const auto it = known.constFind(c); it != known.constEnd())
        return *it;
    // Itself while it is worked out, should the spelling of its parts lead back to it.
    known.insert(c, std::u32string(1, c));
    const QString text = QString::fromUcs4(&c, 1);
    QString chosen = text;
    if (sameLetters(text, QString())) {
        chosen.clear();
    } else {
        // Its letters without their accents, case folded ("É" as "e", "ﬁ" as "fi", "Ａ" as "a").
        QString plain;
        for (const char32_t part : text.normalized(QString::NormalizationForm_KD).toUcs4()) {
            if (!QChar::isMark(part))
                plain += QString::fromUcs4(&part, 1);
        }
        plain = plain.toCaseFolded();
        if (!plain.isEmpty() && plain != text && sameLetters(text, plain)) {
            chosen = plain;
        } else if (QChar::script(c) == QChar::Script_Latin) {
            // A Latin letter the collator files under one or two ASCII letters ("ø", "ß", "æ").
            if (asciiTexts.empty()) {
                for (char16_t a = u'a'; a <= u'z'; ++a) {
                    asciiTexts.emplace_back(QChar(a));
                    for (char16_t b = u'a'; b <= u'z'; ++b)
                        asciiTexts.push_back(QString(QChar(a)) + QChar(b));
                }
                std::sort(asciiTexts.begin(), asciiTexts.end(),
                          [this](const QString &x, const QString &y) { return collator.compare(x, y) < 0; });
            }
            const auto at =
                std::lower_bound(asciiTexts.begin(), asciiTexts.end(), text,
                                 [this](const QString &x, const QString &y) { return collator.compare(x, y) < 0; });
            const std::ptrdiff_t place = at - asciiTexts.begin();
            for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(place - 1, 0);
                 k <= place + 1 && k < std::ptrdiff_t(asciiTexts.size()); ++k) {
                if (sameLetters(text, asciiTexts[std::size_t(k)])) {
                    chosen = asciiTexts[std::size_t(k)];
                    break;
                }
            }
        }
        if (chosen == text) {
            const char32_t lower = QChar::toCaseFolded(c);
            const QString folded = QString::fromUcs4(&lower, 1);
            if (lower != c && sameLetters(text, folded))
                chosen = folded;
        }
    }
    std::u32string spelling;
    if (chosen == text) {
        spelling.push_back(c);
    } else {
        // The parts spelled in turn: "ǿ" is spelled as "ø" is.
        for (const char32_t part : chosen.toUcs4()) {
            if (part < 0x80)
                spelling.push_back(asciiSpelling(part));
            else
                spelling += std::u32string(spellingOf(part));
        }
    }
    auto it = known.find(c);
    *it = std::move(spelling);
    return *it;
}
