#pragma once
/// \file
/// Text-input validators for QML fields: a double validator that may accept an empty
/// field, and an int validator that also requires a multiple of a step.

#include <QDoubleValidator>
#include <QIntValidator>

/// A `QDoubleValidator` that, with `canBeEmpty`, accepts a text without any character.
/// Everything else (range, decimals, notation, locale, fixup) is the base's.
class DoubleValidatorEx : public QDoubleValidator {
    Q_OBJECT
    Q_PROPERTY(bool canBeEmpty READ canBeEmpty WRITE setCanBeEmpty NOTIFY canBeEmptyChanged)
public:
    DoubleValidatorEx(double bottom, double top, int decimals, QObject* parent);
    /// The whole finite double range with any number of decimals.
    explicit DoubleValidatorEx(QObject* parent = nullptr);

    bool canBeEmpty() const { return m_canBeEmpty; }
    /// Emits `canBeEmptyChanged` and then `changed` on a real change only.
    void setCanBeEmpty(bool canBeEmpty);

    State validate(QString& input, int& pos) const override;

signals:
    void canBeEmptyChanged();

private:
    bool m_canBeEmpty = false;
};

/// A `QIntValidator` whose acceptable values are also multiples of `increment` (0 turns
/// the rule off). A value off the step is Intermediate, never Invalid, so a field keeps it.
class IntValidatorEx : public QIntValidator {
    Q_OBJECT
    Q_PROPERTY(int increment READ increment WRITE setIncrement NOTIFY incrementChanged)
public:
    IntValidatorEx(int bottom, int top, int increment, QObject* parent);
    /// The whole int range with step 1.
    explicit IntValidatorEx(QObject* parent = nullptr);

    int increment() const { return m_increment; }
    /// The base's range (with its own signals), then the step: `incrementChanged` and
    /// `changed` only when the step really changes.
    Q_INVOKABLE void setRangeEx(int bottom, int top, int increment);
    void setIncrement(int increment) { setRangeEx(bottom(), top(), increment); }

    State validate(QString& input, int& pos) const override;

signals:
    void incrementChanged();

private:
    int m_increment = 1;
};
