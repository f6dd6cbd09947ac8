// The filter models: initial values read from the filter, each property reaching its own
// setter of the filter while detached, the change test that decides whether anything is
// posted once attached, the file URL, number formatting in the user's locale, and settings
// calls that outlive their model.

#include "FilterFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QVariant>

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include "zvk/imaging/FileSubtractionFilter.h"
#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/imaging/SpatialFilters.h"
#include "zvk/imaging/SubtractionFilters.h"

namespace zvk::test {
namespace {

using namespace zvk::ir;

// Casts to the concrete filter so that a test can reach its own setters and getters. A filter of
// another class gives a null pointer, which the callers below dereference unchecked, so the type
// named here must be the class behind the filter's name.
template <typename T>
std::shared_ptr<T> As(const IImageFilterPtr& filter)
{
    return std::dynamic_pointer_cast<T>(filter);
}

// Ties a model's property, known only by its string name, to the typed accessors of the filter
// underneath. Since set and get bypass the model, the test can tell a value that reached the
// filter from one the model merely remembers.
struct SParameterCase {
    const char* filterName;
    const char* property;
    // Compared with == against both the property and the result of get, so its type matters too:
    // frameNumber is written as 12u here and cast to uint in its getter.
    QVariant value;                                   // not the filter's default
    std::function<void(const IImageFilterPtr&)> set;  // the same value through the filter
    std::function<QVariant(const IImageFilterPtr&)> get;
};

// One row per parameter: the value a stored filter would bring, or the model would write.
std::vector<SParameterCase> ParameterCases()
{
    // The float values (2.5, -7.25, 1.5, 0.75) are exact in binary, so the comparisons need no
    // tolerance. A filter with several properties has a row for each, which shows up a setter
    // wired to its neighbour. A new row needs a value that differs from the default.
    return {
        {"Gain", "gain", 2.5f, [](auto& f) { As<CGainImageFilter>(f)->setGain(2.5f); },
            [](auto& f) { return QVariant(As<CGainImageFilter>(f)->gain()); }},
        {"Offset", "offset", -7.25f, [](auto& f) { As<COffsetImageFilter>(f)->setOffset(-7.25f); },
            [](auto& f) { return QVariant(As<COffsetImageFilter>(f)->offset()); }},
        {"Power", "exponent", -3, [](auto& f) { As<CPowerImageFilter>(f)->setExponent(-3); },
            [](auto& f) { return QVariant(As<CPowerImageFilter>(f)->exponent()); }},
        {"Gaussian", "sigma", 1.5f, [](auto& f) { As<CGaussianImageFilter>(f)->setSigma(1.5f); },
            [](auto& f) { return QVariant(As<CGaussianImageFilter>(f)->sigma()); }},
        {"Gaussian", "kernelSize", 5, [](auto& f) { As<CGaussianImageFilter>(f)->setKernelSize(5); },
            [](auto& f) { return QVariant(As<CGaussianImageFilter>(f)->kernelSize()); }},
        {"Window Average", "kernelSize", 5, [](auto& f) { As<CWindowAverageImageFilter>(f)->setKernelSize(5); },
            [](auto& f) { return QVariant(As<CWindowAverageImageFilter>(f)->kernelSize()); }},
        {"Median", "kernelSize", 5, [](auto& f) { As<CMedianImageFilter>(f)->setKernelSize(5); },
            [](auto& f) { return QVariant(As<CMedianImageFilter>(f)->kernelSize()); }},
        {"Frame Average", "depth", 7, [](auto& f) { As<CFrameAverageImageFilter>(f)->setDepth(7); },
            [](auto& f) { return QVariant(As<CFrameAverageImageFilter>(f)->depth()); }},
        {"Min - Frame Interval", "depth", 8, [](auto& f) { As<CMinFrameIntervalImageFilter>(f)->setDepth(8); },
            [](auto& f) { return QVariant(As<CMinFrameIntervalImageFilter>(f)->depth()); }},
        {"Max - Frame Interval", "depth", 9, [](auto& f) { As<CMaxFrameIntervalImageFilter>(f)->setDepth(9); },
            [](auto& f) { return QVariant(As<CMaxFrameIntervalImageFilter>(f)->depth()); }},
        {"Sliding Subtraction", "delay", 4, [](auto& f) { As<CSlidingSubtractionImageFilter>(f)->setDelay(4); },
            [](auto& f) { return QVariant(As<CSlidingSubtractionImageFilter>(f)->delay()); }},
        {"Sliding Subtraction", "isAbsolute", true,
            [](auto& f) { As<CSlidingSubtractionImageFilter>(f)->setIsAbsolute(true); },
            [](auto& f) { return QVariant(As<CSlidingSubtractionImageFilter>(f)->isAbsolute()); }},
        {"File Subtraction", "frameNumber", 12u,
            [](auto& f) { As<CFileSubtractionImageFilter>(f)->setFrameNumber(12); },
            [](auto& f) { return QVariant(uint(As<CFileSubtractionImageFilter>(f)->frameNumber())); }},
        {"File Subtraction", "isAbsolute", true,
            [](auto& f) { As<CFileSubtractionImageFilter>(f)->setIsAbsolute(true); },
            [](auto& f) { return QVariant(As<CFileSubtractionImageFilter>(f)->isAbsolute()); }},
        {"Reference Frame Subtraction", "isAbsolute", true,
            [](auto& f) { As<CReferenceFrameSubtractionImageFilter>(f)->setIsAbsolute(true); },
            [](auto& f) { return QVariant(As<CReferenceFrameSubtractionImageFilter>(f)->isAbsolute()); }},
        {"High Sensitivity Mode (HSM)", "depth", 11,
            [](auto& f) { As<CHighSensitivityModeImageFilter>(f)->setDepth(11); },
            [](auto& f) { return QVariant(As<CHighSensitivityModeImageFilter>(f)->depth()); }},
        {"High Sensitivity Mode (HSM)", "scaleFactor", 0.75f,
            [](auto& f) { As<CHighSensitivityModeImageFilter>(f)->setScaleFactor(0.75f); },
            [](auto& f) { return QVariant(As<CHighSensitivityModeImageFilter>(f)->scaleFactor()); }},
    };
}

// Runs each row in both directions: from filter to model through a filter set up beforehand, then
// from model to filter through setProperty on a fresh pair. No document or worker exists here, so
// the effect of a write can be checked on the very next line.
TEST(FilterModel, AModelTakesItsValuesFromItsFilterAndADetachedOneWritesThemStraightBack)
{
    for (const SParameterCase& c : ParameterCases()) {
        SCOPED_TRACE(std::string(c.filterName) + " " + c.property);
        // A filter as the stored settings would bring it.
        IImageFilterPtr stored = CreateImageFilterByName(c.filterName);
        ASSERT_NE(stored, nullptr);
        c.set(stored);
        // The factory hands back a raw pointer, and with no chain to take the model the test has
        // to own it.
        std::unique_ptr<FilterModel> shown(FilterChainModel::CreateFilterModelForFilter(stored));
        EXPECT_EQ(shown->property(c.property), c.value);

        // A new filter's model writes the value into the filter at once, and announces it.
        std::unique_ptr<FilterModel> model(FilterChainModel::CreateFilterModelForFilter(
            CreateImageFilterByName(c.filterName)));
        // Were the default equal to the row's value, the first setProperty below would be no
        // change and the check for one signal would fail for the wrong reason.
        EXPECT_NE(c.get(model->filter()), c.value) << "the row must not hold the default";
        // The table holds no signal pointers, so the signal is found by its signature, such as
        // "gainChanged()" for "gain". The parameter list must be empty and the name must follow
        // that pattern; otherwise the index is -1 and the next line stops the test.
        const int signal = model->metaObject()->indexOfSignal((std::string(c.property) + "Changed()").c_str());
        ASSERT_GE(signal, 0);
        QSignalSpy changed(model.get(), model->metaObject()->method(signal));
        // For a name that is no declared property, setProperty stores a dynamic property and
        // returns false. The assertion therefore catches a misspelt row, which would otherwise
        // read its own value back.
        ASSERT_TRUE(model->setProperty(c.property, c.value));
        EXPECT_EQ(model->property(c.property), c.value);
        EXPECT_EQ(c.get(model->filter()), c.value);
        EXPECT_EQ(changed.count(), 1);
        ASSERT_TRUE(model->setProperty(c.property, c.value));
        EXPECT_EQ(changed.count(), 1) << "the same value again is no change";
    }
}

// Covers what a model does with no chain and no worker behind it: switches act on the filter at
// once, while the requests that need a chain must return without touching one.
TEST(FilterModel, ADetachedModelSwitchesItsFilterAndIgnoresMovesAndRemoval)
{
    std::unique_ptr<FilterModel> model(FilterChainModel::CreateFilterModelForFilter(CreateImageFilterByName("Median")));
    model->setCanMoveUp(true);
    model->setCanMoveDown(true);
    EXPECT_FALSE(model->canMoveUp()) << "a detached model reads false whatever is stored";
    EXPECT_FALSE(model->canMoveDown());
    // There is no list to move within or be removed from. The model must survive all three calls,
    // as it is still used below.
    model->moveUp();
    model->moveDown();
    model->remove();
    EXPECT_EQ(model->filterChain(), nullptr);
    EXPECT_EQ(model->worker(), nullptr);

    QSignalSpy active(model.get(), &FilterModel::activeChanged);
    // The second write of false is no change, so a single signal is expected for the pair.
    model->setActive(false);
    EXPECT_FALSE(model->filter()->active());
    model->setActive(false);
    EXPECT_EQ(active.count(), 1);

    QSignalSpy visible(model.get(), &FilterModel::configVisibleChanged);
    model->setConfigVisible(true);
    model->setConfigVisible(true);
    EXPECT_TRUE(model->configVisible());
    EXPECT_EQ(visible.count(), 1);

    auto grabbing = std::make_shared<CReferenceFrameSubtractionImageFilter>();
    ReferenceFrameSubtractionFilterModel reference(nullptr, grabbing);
    QSignalSpy grab(&reference, &ReferenceFrameSubtractionFilterModel::grabInitialReferenceChanged);
    // Writing true announces nothing and the false after it announces once, so the flag must
    // already read as true in a new model.
    reference.setGrabInitialReference(true);
    EXPECT_EQ(grab.count(), 0);
    reference.setGrabInitialReference(false);
    EXPECT_EQ(grab.count(), 1);
}

// The model keeps two forms of one name: file() is the URL shown to the user, path() the local
// path that is also handed to the filter. The steps build on each other, since the signal counts
// run on and each setFile replaces the name before it.
TEST(FilterModel, TheSubtractionFileIsAPathShownAsAFileUrl)
{
    auto filter = std::make_shared<CFileSubtractionImageFilter>();
    FileSubtractionFilterModel model(nullptr, filter);
    EXPECT_EQ(model.file(), QString()) << "no file reads as an empty text";
    QSignalSpy changed(&model, &FileSubtractionFilterModel::fileChanged);

    model.setFile(QStringLiteral("file:///data/a.seq"));
    EXPECT_EQ(model.path(), QStringLiteral("/data/a.seq"));
    EXPECT_EQ(model.file(), QStringLiteral("file:///data/a.seq"));
    EXPECT_EQ(filter->file(), "/data/a.seq");
    model.setFile(QStringLiteral("file:///data/a.seq"));
    EXPECT_EQ(changed.count(), 1);
    // Only "a" becomes "A", so a comparison that ignored case would leave the count at 1 and keep
    // the old file.
    model.setFile(QStringLiteral("file:///data/A.seq"));
    EXPECT_EQ(changed.count(), 2) << "letter case counts";

    // Non-ASCII paths reach the filter as UTF-8.
    model.setFile(QStringLiteral("file:///data/r%C3%A9f%20one.seq"));
    // The literal is split because a hex escape takes in all the hex digits that follow it: in
    // "\xA9f" the "f" would become part of the number. The URL's %C3%A9 decodes to these two bytes
    // and its %20 to the space.
    EXPECT_EQ(model.path(), QString::fromUtf8("/data/r\xC3\xA9" "f one.seq"));
    EXPECT_EQ(filter->file(), "/data/r\xC3\xA9" "f one.seq");

    // A plain path (a name typed into Qt's own dialog) names the file as its URL does; a
    // relative name means no file.
    model.setFile(QStringLiteral("/data/b.seq"));
    EXPECT_EQ(model.path(), QStringLiteral("/data/b.seq"));
    EXPECT_EQ(model.file(), QStringLiteral("file:///data/b.seq"));
    EXPECT_EQ(filter->file(), "/data/b.seq");
    // Follows a valid name on purpose: the relative one must clear /data/b.seq from the path, the
    // URL and the filter, not leave it standing.
    model.setFile(QStringLiteral("b.seq"));
    EXPECT_EQ(model.path(), QString());
    EXPECT_EQ(model.file(), QString());
    EXPECT_EQ(filter->file(), "");

    // A stored filter's path shows as its URL.
    auto stored = std::make_shared<CFileSubtractionImageFilter>();
    // Set before the model exists, so the URL below can only come from the filter's own state.
    stored->setFile("/data/ref.seq");
    FileSubtractionFilterModel shown(nullptr, stored);
    EXPECT_EQ(shown.file(), QStringLiteral("file:///data/ref.seq"));
}

// Run only by the test below, in a child process whose locale it chooses: the system
// locale is read once per process.
TEST(FilterModelFormatChild, DISABLED_PrintsTheFormattedNumbers)
{
    // The prefix lets the parent find this line among the test framework's output. The numbers
    // cover rounding (-1/3 to -0.333), padding (12.5 to 12.50), no decimals at all (2.0 to 2) and
    // a value long enough to be grouped (1234567.5).
    std::cout << "formatted:" << FilterModel::safeConvertFloatToLocaleString(12.5, 2).toStdString() << "|"
              << FilterModel::safeConvertFloatToLocaleString(0.0, 2).toStdString() << "|"
              << FilterModel::safeConvertFloatToLocaleString(1234567.5, 2).toStdString() << "|"
              << FilterModel::safeConvertFloatToLocaleString(-1.0 / 3.0, 3).toStdString() << "|"
              << FilterModel::safeConvertFloatToLocaleString(2.0, 0).toStdString() << std::endl;
}

// Starts this same test program once per locale and looks for the line printed by the disabled
// test above. The expected texts list the numbers in the order that test prints them.
TEST(FilterModel, NumbersAreFormattedInTheSystemLocaleWithoutGroupSeparators)
{
    struct SCase {
        const char* locale;
        const char* expected;
    };
    const std::vector<SCase> cases = {
        {"en_US.UTF-8", "formatted:12.50|0.00|1234567.50|-0.333|2"},
        {"de_DE.UTF-8", "formatted:12,50|0,00|1234567,50|-0,333|2"},
    };
    for (const SCase& c : cases) {
        QProcess child;
        // Starts from the parent's environment so that the child still finds its libraries and
        // display settings; just the locale variables are replaced. LC_ALL overrides the other
        // locale variables.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(c.locale));
        child.setProcessEnvironment(environment);
        // The first argument is needed because a DISABLED_ test is skipped even when the filter
        // names it. The filter also keeps the child from running this test again and starting
        // children of its own.
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=FilterModelFormatChild.DISABLED_PrintsTheFormattedNumbers")});
        ASSERT_TRUE(child.waitForFinished(60000)) << c.locale;
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        // A non-zero code covers a failure inside the child. It does not show that the test ran,
        // which is what the search for the line is for.
        EXPECT_EQ(child.exitCode(), 0) << c.locale;
        EXPECT_TRUE(output.contains(QString::fromLatin1(c.expected))) << c.locale << "\n" << output.toStdString();
    }
}

// Adds nothing to the fixture; it gives the tests with a live document and worker a suite name of
// their own.
class AttachedFilterModelTest : public FilterDocumentTest {};

// Follows one property through the change test: an equal value, a different one, then NaN. The
// counts for posts and signals run on from step to step.
TEST_F(AttachedFilterModelTest, AChangedValuePostsASettingsCallAndTheSameValueNothing)
{
    auto* gain = qobject_cast<GainFilterModel*>(Add("Gain"));
    ASSERT_NE(gain, nullptr);
    // Adding the filter posts and renders too. That has to be over before the counters are
    // cleared, or its late picture would be counted as the setter's.
    ASSERT_TRUE(Settle());
    QSignalSpy changed(gain, &GainFilterModel::gainChanged);
    posts = 0;
    renders = 0;
    // The value a new gain filter already has, hence neither a posting nor a signal.
    gain->setGain(1.0f);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(changed.count(), 0);

    gain->setGain(3.0f);
    EXPECT_EQ(gain->gain(), 3.0f) << "shown before the worker applied it";
    // Can be read without waiting because the fixture counts the busy report on the GUI thread,
    // directly within the setter's call.
    EXPECT_EQ(posts, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(OnWorker<float>([&](DocumentModelWorker*) { return As<CGainImageFilter>(gain->filter())->gain(); }),
        3.0f);
    EXPECT_EQ(renders, 1);

    // A NaN never equals the stored value: every write posts.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The worker has to be idle again before the second write, since the fixture counts just the
    // postings that find it idle. The count goes from 1 to 2 and then 3, and the signal count
    // below is likewise 1 + 2 = 3.
    for (int i = 0; i < 2; ++i) {
        gain->setGain(nan);
        EXPECT_EQ(posts, 2 + i);
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(changed.count(), 3);
    // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(
        OnWorker<float>([&](DocumentModelWorker*) { return As<CGainImageFilter>(gain->filter())->gain(); })));
}

// With the worker held, the gap between the model's value and the filter's can be observed: the
// model answers with the new value while the filter still has the old one.
TEST_F(AttachedFilterModelTest, AnAttachedModelChangesItsFilterOnlyOnTheWorker)
{
    auto* gaussian = qobject_cast<GaussianFilterModel*>(Add("Gaussian"));
    auto* file = qobject_cast<FileSubtractionFilterModel*>(Add("File Subtraction"));
    ASSERT_TRUE(gaussian && file);
    ASSERT_TRUE(Settle());
    const std::function<void()> release = HoldWorker();
    gaussian->setKernelSize(5);
    EXPECT_EQ(gaussian->kernelSize(), 5) << "shown before the worker applied it";
    // Reading the filter from the GUI thread is possible here because the held worker is not using
    // it. After the release the reads go through OnWorker.
    EXPECT_EQ(As<CGaussianImageFilter>(gaussian->filter())->kernelSize(), 3) << "the filter waits for the worker";
    file->setFile(QStringLiteral("file:///no/such/ref.seq"));
    file->setFrameNumber(4);
    gaussian->setActive(false);
    // Must come before Settle, whose token queues behind the held request and would never be
    // answered.
    release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(OnWorker<int>([&](DocumentModelWorker*) {
        return As<CGaussianImageFilter>(gaussian->filter())->kernelSize();
    }), 5);
    EXPECT_EQ(OnWorker<std::string>([&](DocumentModelWorker*) {
        return As<CFileSubtractionImageFilter>(file->filter())->file();
    }), "/no/such/ref.seq");
    EXPECT_EQ(OnWorker<uint32_t>([&](DocumentModelWorker*) {
        return As<CFileSubtractionImageFilter>(file->filter())->frameNumber();
    }), 4u);
    EXPECT_FALSE(OnWorker<bool>([&](DocumentModelWorker*) { return gaussian->filter()->active(); }));
}

// A reset carries no value to compare, so two in a row must both post and both render, unlike a
// repeated property write.
TEST_F(AttachedFilterModelTest, ResetPostsEveryTime)
{
    FilterModel* minimum = Add("Min - Continuous");
    ASSERT_TRUE(Settle());
    posts = 0;
    renders = 0;
    for (int i = 0; i < 2; ++i) {
        minimum->reset();
        EXPECT_EQ(posts, i + 1);
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(renders, 2);
}

TEST_F(AttachedFilterModelTest, ASettingsCallOutlivesItsModel)
{
    auto* gain = qobject_cast<GainFilterModel*>(Add("Gain"));
    ASSERT_NE(gain, nullptr);
    // This shared pointer keeps the filter alive once its model and its place in the pipeline are
    // gone.
    const IImageFilterPtr filter = gain->filter();
    gain->setGain(4.0f);
    gain->remove();
    // Destroys the model while its settings call may still be waiting, so that call must not
    // depend on the model. From here on gain dangles; only filter may be used.
    RunDeferredDeletes();
    ASSERT_TRUE(Settle());
    // The setting was posted before the removal and is applied in that order. With the worker
    // settled and the filter out of the pipeline, it can be read directly.
    EXPECT_EQ(As<CGainImageFilter>(filter)->gain(), 4.0f);
    EXPECT_TRUE(PipelineChain().isEmpty());
}

}  // namespace
}  // namespace zvk::test
