#pragma once

#include <QtTest>

class QPushButton;
#include <cmath>

// Relative-tolerance comparison for physics values: |actual - expected| <= tol * |expected|
// (absolute tol when expected is 0).
inline bool nearRel(double actual, double expected, double tol)
{
    if (expected == 0)
        return std::fabs(actual) <= tol;
    return std::fabs(actual - expected) <= tol * std::fabs(expected);
}

#define QCOMPARE_REL(actual, expected, tol)                                                                            \
    do {                                                                                                               \
        const double a_ = (actual), e_ = (expected);                                                                   \
        if (!nearRel(a_, e_, (tol)))                                                                                   \
            QFAIL(qPrintable(QStringLiteral("%1 = %2, expected %3 (rel tol %4)")                                       \
                                 .arg(QString::fromLatin1(#actual), QString::number(a_, 'g', 15),                      \
                                      QString::number(e_, 'g', 15), QString::number((tol), 'g', 3))));                 \
    } while (0)

// The child of parent of type T with the given object name (any name when empty). A missing
// child fails the test and stops the run there, since no step after it could mean anything.
template <typename T>
T *requireChild(const QObject *parent, const QString &name = QString())
{
    T *child = parent ? parent->findChild<T *>(name) : nullptr;
    if (!child) {
        const QByteArray message = QStringLiteral("no child %1 named \"%2\" under %3")
                                       .arg(QString::fromLatin1(T::staticMetaObject.className()), name,
                                            parent ? parent->objectName() : QStringLiteral("(null)"))
                                       .toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        qFatal("%s", message.constData());
    }
    return child;
}

template <typename T>
T *requireChild(const QObject *parent, const char *name)
{
    return requireChild<T>(parent, QString::fromLatin1(name));
}

// The first child button of parent whose text is text, or null.
template <typename Button = QPushButton>
Button *buttonWithText(const QObject *parent, const QString &text)
{
    for (Button *b : parent->findChildren<Button *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}
