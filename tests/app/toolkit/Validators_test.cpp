/*
 * Compares the two extended validators with the Qt validators they build on, over a shared list of
 * texts. Expected states come from a plain QIntValidator or QDoubleValidator with the same limits,
 * so the tests pin down only what the extensions add: a step for integers and an optional empty
 * text for doubles. The signal tests check that setting a value again stays silent.
 */
#include "toolkit/Validators.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Takes the text by value because validate() wants a modifiable string and cursor position.
// Whatever it does to them stays in this copy, so the shared list is never altered.
QValidator::State check(const QValidator& validator, QString text)
{
    int pos = static_cast<int>(text.size());
    return validator.validate(text, pos);
}

// The empty string has to stay first: the double test drops it with mid(1) once empty text is
// allowed and the base would answer differently.
const QStringList kTexts = {QString(), QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("+"),
    QStringLiteral("0"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("-8"), QStringLiteral("100"),
    QStringLiteral("101"), QStringLiteral("-2147483648"), QStringLiteral("2147483647"),
    QStringLiteral("2147483648"), QStringLiteral("1e3"), QStringLiteral("abc"), QStringLiteral("1.5"),
    QStringLiteral("1,000"), QStringLiteral("007")};

TEST(IntValidatorEx, DefaultAnswersLikeTheBase)
{
    IntValidatorEx ours;
    QIntValidator base;
    EXPECT_EQ(ours.bottom(), std::numeric_limits<int>::min());
    EXPECT_EQ(ours.top(), std::numeric_limits<int>::max());
    EXPECT_EQ(ours.increment(), 1);
    for (const QString& text : kTexts)
        EXPECT_EQ(check(ours, text), check(base, text)) << text.toStdString();
}

TEST(IntValidatorEx, AcceptableValuesOffTheStepBecomeIntermediate)
{
    struct Case {
        int bottom, top, step;
    };
    // A step of 0 turns the step check off, and a negative step acts like its absolute value
    // because only a zero remainder counts.
    for (const Case c : {Case{0, 100, 4}, Case{-100, 100, 4}, Case{0, 100, 0}, Case{-100, 100, -3}}) {
        IntValidatorEx ours(c.bottom, c.top, c.step, nullptr);
        QIntValidator base(c.bottom, c.top);
        for (const QString& text : kTexts) {
            const QValidator::State expected = check(base, text);
            QValidator::State wanted = expected;
            // Only a state of Acceptable is lowered; what the base rejects or leaves unfinished
            // stays as it is. Testing for 0 first avoids a division by zero. With step 4, "10"
            // leaves 2 and becomes Intermediate, so the user can go on typing, for example to
            // "100".
            if (expected == QValidator::Acceptable && c.step != 0 && text.toInt() % c.step != 0)
                wanted = QValidator::Intermediate;
            EXPECT_EQ(check(ours, text), wanted) << text.toStdString() << " step " << c.step;
        }
    }
    IntValidatorEx stepFour(0, 100, 4, nullptr);
    EXPECT_EQ(check(stepFour, QStringLiteral("8")), QValidator::Acceptable);
    EXPECT_EQ(check(stepFour, QStringLiteral("10")), QValidator::Intermediate);
    EXPECT_EQ(check(stepFour, QStringLiteral("0")), QValidator::Acceptable);
    IntValidatorEx signedStep(-100, 100, 4, nullptr);
    EXPECT_EQ(check(signedStep, QStringLiteral("-8")), QValidator::Acceptable);
}

TEST(IntValidatorEx, LowestIntWithStepMinusOneDoesNotOverflow)
{
    // In C++ the lowest int % -1 is undefined, because the quotient 2147483648 does not fit in an
    // int, and on some processors it traps. Every integer is a multiple of 1, so the answer must
    // still be Acceptable.
    IntValidatorEx validator(std::numeric_limits<int>::min(), 0, -1, nullptr);
    EXPECT_EQ(check(validator, QStringLiteral("-2147483648")), QValidator::Acceptable);
}

TEST(IntValidatorEx, StepSignalsOnlyOnARealChange)
{
    IntValidatorEx validator(0, 100, 4, nullptr);
    QSignalSpy increment(&validator, &IntValidatorEx::incrementChanged);
    QSignalSpy changed(&validator, &QValidator::changed);
    QSignalSpy bottom(&validator, &QIntValidator::bottomChanged);
    validator.setIncrement(4);
    EXPECT_EQ(increment.size(), 0);
    EXPECT_EQ(changed.size(), 0);

    // New limits with the same step: the bottom signal fires, but the step signal must not.
    validator.setRangeEx(10, 50, 4);
    EXPECT_EQ(increment.size(), 0);
    EXPECT_EQ(bottom.size(), 1);
    EXPECT_EQ(validator.top(), 50);

    // Discards what the range change added, so that the count below belongs to setIncrement alone.
    changed.clear();
    validator.setIncrement(5);
    EXPECT_EQ(increment.size(), 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(validator.increment(), 5);
}

TEST(DoubleValidatorEx, EmptyTextAcceptedOnlyWhenAllowed)
{
    DoubleValidatorEx ours;
    // lowest() is the most negative double, whereas min() would be the smallest positive normal
    // one and shut out zero and all negative numbers.
    QDoubleValidator base(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), -1);
    EXPECT_EQ(ours.bottom(), std::numeric_limits<double>::lowest());
    EXPECT_EQ(ours.top(), std::numeric_limits<double>::max());
    EXPECT_EQ(ours.decimals(), -1);
    for (const QString& text : kTexts)
        EXPECT_EQ(check(ours, text), check(base, text)) << text.toStdString();

    ours.setCanBeEmpty(true);
    EXPECT_EQ(check(ours, QString()), QValidator::Acceptable);
    // A single space is not empty text, so the permission does not extend to it.
    EXPECT_EQ(check(ours, QStringLiteral(" ")), check(base, QStringLiteral(" ")));
    for (const QString& text : kTexts.mid(1))
        EXPECT_EQ(check(ours, text), check(base, text)) << text.toStdString();

    DoubleValidatorEx ranged(0.0, 10.0, 2, nullptr);
    QDoubleValidator rangedBase(0.0, 10.0, 2);
    EXPECT_FALSE(ranged.canBeEmpty());
    // One text within the limits, one above the top and one with more than two decimals. The base
    // decides the state of each.
    for (const QString& text : {QStringLiteral("9.99"), QStringLiteral("10.5"), QStringLiteral("1.234")})
        EXPECT_EQ(check(ranged, text), check(rangedBase, text)) << text.toStdString();
}

TEST(DoubleValidatorEx, CanBeEmptySignalsOnce)
{
    DoubleValidatorEx validator;
    // Both handlers append to one list, which records the order between the two signals; separate
    // spies would only give counts. The second identical call must add nothing.
    QStringList order;
    QObject::connect(&validator, &DoubleValidatorEx::canBeEmptyChanged, [&] { order << QStringLiteral("flag"); });
    QObject::connect(&validator, &QValidator::changed, [&] { order << QStringLiteral("changed"); });
    validator.setCanBeEmpty(true);
    validator.setCanBeEmpty(true);
    EXPECT_EQ(order, (QStringList{"flag", "changed"}));
}

}  // namespace
