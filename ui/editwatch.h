#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

// Runs action whenever the user changes any input inside form: a text, a number, a date,
// a choice of radio button or check box. Connections live as long as context.
void onAnyEdit(QWidget *form, QObject *context, const std::function<void()> &action);

// What every input inside form holds (texts, numbers, dates, choices, checked buttons), as one
// text: a form holds the same entries as before when the text is the same.
QString formInputsText(const QWidget *form);
