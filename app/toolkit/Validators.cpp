/*
 * Both validators let the Qt base class judge the text and add one rule of their own: an exception
 * for empty text ahead of it, or a step test after it. Their setters emit the base's `changed` as
 * well, so that a field using the validator checks its text again.
 */
#include "toolkit/Validators.h"

#include "toolkit/StoreAndNotify.h"

#include <limits>

DoubleValidatorEx::DoubleValidatorEx(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
}

// lowest() is the most negative double; min() would be the smallest positive one and shut out zero
// and negatives.
DoubleValidatorEx::DoubleValidatorEx(QObject* parent)
    : QDoubleValidator(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), -1, parent)
{
}

void DoubleValidatorEx::setCanBeEmpty(bool canBeEmpty)
{
    if (!storeAndNotify(this, m_canBeEmpty, canBeEmpty, &DoubleValidatorEx::canBeEmptyChanged))
        return;
    emit changed();
}

QValidator::State DoubleValidatorEx::validate(QString& input, int& pos) const
{
    if (m_canBeEmpty && input.isEmpty())
        return Acceptable;
    return QDoubleValidator::validate(input, pos);
}

IntValidatorEx::IntValidatorEx(int bottom, int top, int increment, QObject* parent)
    : QIntValidator(bottom, top, parent), m_increment(increment)
{
}

IntValidatorEx::IntValidatorEx(QObject* parent)
    : QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), parent)
{
}

void IntValidatorEx::setRangeEx(int bottom, int top, int increment)
{
    QIntValidator::setRange(bottom, top);
    if (increment == m_increment)
        return;
    m_increment = increment;
    emit incrementChanged();
    emit changed();
}

QValidator::State IntValidatorEx::validate(QString& input, int& pos) const
{
    const State state = QIntValidator::validate(input, pos);
    // Returning here for step 0 also keeps the remainder below from dividing by zero.
    if (state != Acceptable || m_increment == 0)
        return state;
    // Widened so that the lowest int with a step of -1 cannot overflow the division.
    const qint64 value = locale().toInt(input);
    // Multiples count from 0, not from bottom: with range 1 to 10 and step 3, 6 passes, while 7
    // leaves 1 and is Intermediate.
    return value % static_cast<qint64>(m_increment) == 0 ? Acceptable : Intermediate;
}

#include "moc_Validators.cpp"
