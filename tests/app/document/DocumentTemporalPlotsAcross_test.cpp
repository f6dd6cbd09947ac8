// Function plots built by the workers of their documents: over one recording (the functions
// evaluated in their order on every frame) and over two recordings together, whose samples
// are checked against a Python reference of the three alignments.

#include "WorkerFixture.h"

#include "functions/engine/IMeasSymbolResolver.h"
#include "functions/engine/MeasFuncCompiler.h"
#include "functions/engine/MeasFuncWorkerData.h"
#include "functions/engine/SymbolText.h"

#include <QMap>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

using zvk::reduce::ERoiType;

// Resolves meas[KEY] to the mean of a ROI of a document, or to another function by name.
class CAcrossSymbols : public zvk::IMeasSymbolResolver {
public:
    // Pairs the document pointer that marks a symbol's owner with shared ownership of the ROI it
    // measures.
    struct SRoiOf {
        DocumentModel* doc = nullptr;
        std::shared_ptr<zvk::reduce::SRoi> roi;
    };
    QMap<QString, SRoiOf> rois;
    // Names that `Add` has already compiled, in list order; `ParseSymbol` resolves a key to a
    // function only if it is in here.
    QStringList functions;

    // Accepts only text that parses to the function form and whose key is known, either as an
    // earlier function or as an entry of `rois`; anything else returns false.
    bool ParseSymbol(zvk::SSymbol& symbol, const QString& text, bool& isBoolean, zvk::StandardUnit& unit) override
    {
        zvk::SSymbolText parsed;
        if (!zvk::SymbolText::Parse(text, parsed) || parsed.form != zvk::SSymbolText::Function)
            return false;
        isBoolean = false;
        unit = zvk::StandardUnit::None;
        symbol.name = parsed.key;
        // Functions are looked up first, so a function hides a ROI with the same key. Only the
        // name is stored here; `Add` fills in the index afterwards.
        if (functions.contains(parsed.key)) {
            symbol.type = zvk::SSymbol::Function;
            return true;
        }
        const auto it = rois.constFind(parsed.key);
        if (it == rois.constEnd())
            return false;
        symbol.type = zvk::SSymbol::RoiStatistic;
        symbol.doc = it->doc;
        symbol.roiData = it->roi;
        symbol.stat = 0;  // mean
        return true;
    }

    /// Compiles `text` as function `name` and appends it; its function symbols point at the
    /// functions before it.
    void Add(std::vector<zvk::SFunction>& list, const QString& name, const QString& text)
    {
        // On a failed compile the assertion returns from this helper alone: nothing is appended or
        // registered, and the calling test carries on with a shorter list.
        zvk::SFunction f;
        f.name = name;
        f.expression = text;
        ASSERT_TRUE(zvk::MeasFuncCompiler::Compile(f.code, f.symbols, f.vars, text, f.isBoolean, f.unit, *this))
            << text.toStdString();
        f.valid = true;
        // Turns each function name into its position in `list`. With D, B, C already added at 0, 1
        // and 2, the symbols of A get the indices 1 and 2.
        for (zvk::SSymbol& s : f.symbols) {
            for (size_t i = 0; i < list.size(); ++i) {
                if (s.type == zvk::SSymbol::Function && list[i].name == s.name)
                    s.funcIndex = i;
            }
        }
        // The name is registered only after its own compile, so an expression can refer neither to
        // itself nor to a later function. Both lists grow together and keep the same order.
        list.push_back(f);
        functions.append(name);
    }
};

// A document's identity in the function records; never dereferenced.
DocumentModel* Identity(const void* tag)
{
    return reinterpret_cast<DocumentModel*>(const_cast<void*>(tag));
}

// A recording whose every pixel of frame f is f, at the given FILETIME stamps.
void AddStampedRecording(const std::string& path, const std::vector<int64_t>& ticks)
{
    // The number of stamps sets the number of frames. As every pixel of a frame is equal, the mean
    // of a ROI is the frame number wherever the ROI lies.
    auto recording = AddFakeRecording(path, uint32_t(ticks.size()));
    recording->at(0).ticks = ticks;
    recording->at(0).pixel = [](uint32_t f, uint32_t, uint32_t) { return double(f); };
}

// FILETIME counts 100 ns ticks, 1.0e7 to the second, so 25 Hz gives steps of 400000 ticks.
std::vector<int64_t> Stamps(uint32_t frames, int64_t first, double hertz)
{
    std::vector<int64_t> ticks;
    // Each stamp is rounded from `k` rather than added to the one before, so rounding errors do
    // not build up: at 15 Hz the offsets are 0, 666667, 1333333, 2000000.
    for (uint32_t k = 0; k < frames; ++k)
        ticks.push_back(first + int64_t(double(k) * 1.0e7 / hertz + 0.5));
    return ticks;
}

class FunctionBuildTest : public ::testing::Test {
protected:
    // Runs even when an assertion ends a test early, so no recording is left for the next test.
    void TearDown() override { FakeCatalogue().clear(); }

    // Drains after opening, before the ROI is created, and again after its corners are set, so
    // that the caller gets a ROI whose posted work has been run.
    std::shared_ptr<zvk::reduce::SRoi> OpenWithRoi(DocumentModelWorker& worker, const std::string& path)
    {
        worker.Open(QString::fromStdString(path));
        Drain(&worker);
        const auto roi = worker.CreateRoi(ERoiType::Rect);
        worker.UpdateRoi(roi, {QPointF(1, 1), QPointF(3, 1), QPointF(3, 2), QPointF(1, 2)});
        Drain(&worker);
        return roi;
    }

    // Runs both workers' events until `spy` saw `count` ends.
    static void RunUntilBuilt(QSignalSpy& spy, std::initializer_list<DocumentModelWorker*> workers, int count = 1)
    {
        // Events are delivered by hand on the test's thread, in turn for each worker. The bound on
        // the rounds turns a build that never ends into a failed count instead of a hang.
        for (int round = 0; round < 20000 && spy.count() < count; ++round) {
            for (DocumentModelWorker* w : workers)
                QCoreApplication::sendPostedEvents(w, 0);
        }
        ASSERT_EQ(spy.count(), count);
    }

    // Only the addresses of these two members matter: they are distinct and live as long as the
    // test, which is all `Identity` needs.
    char tagA = 'a';
    char tagB = 'b';
};

// On frame f, D is f, B is 2f, C is f + 1 and A is 3f + 1; frame 5 gives 5, 10, 6 and 16.
TEST_F(FunctionBuildTest, OneRecordingEvaluatesTheDiamondInOrderOnEveryFrame)
{
    AddStampedRecording("diamond.rec", Stamps(12, kFakeFirstTicks, 25.0));
    DocumentModelWorker worker;
    const auto roi = OpenWithRoi(worker, "diamond.rec");

    auto data = QSharedPointer<MeasFuncWorkerData>::create();
    CAcrossSymbols symbols;
    symbols.rois.insert(QStringLiteral("R"), {Identity(&tagA), roi});
    // A uses B and C, both use D: the worker order is D, B, C, A.
    symbols.Add(data->functions, QStringLiteral("D"), QStringLiteral("meas[R]"));
    symbols.Add(data->functions, QStringLiteral("B"), QStringLiteral("meas[D] * 2"));
    symbols.Add(data->functions, QStringLiteral("C"), QStringLiteral("meas[D] + 1"));
    symbols.Add(data->functions, QStringLiteral("A"), QStringLiteral("meas[B] + meas[C]"));
    data->documents.emplace_back(Identity(&tagA), &worker, data->functions, *worker.reduceObjects());
    data->documents.back().rois = {roi};
    TemporalPlotDataPtr plot(new TemporalPlotData);
    plot->func = data;

    // The spy must exist before the build starts, or an end signalled early would be missed.
    QSignalSpy built(&worker, &DocumentModelWorker::temporalPlotBuilt);
    worker.BuildTemporalPlot(plot);
    RunUntilBuilt(built, {&worker});
    // The second argument of the signal carries the success flag.
    EXPECT_TRUE(built.at(0).at(1).toBool());
    ASSERT_EQ(plot->values.size(), 12);
    for (qsizetype f = 0; f < 12; ++f) {
        // Evaluated out of order, A would take B and C of the frame before.
        EXPECT_FLOAT_EQ(plot->values[f], float(3 * f + 1)) << "frame " << f;
        EXPECT_EQ(plot->frameNumbers[f], uint64_t(f));
    }

    // A disabled function still builds (a build plots what the evaluation gives), but a live
    // sample needs it enabled.
    data->enabled = false;
    const qsizetype before = plot->values.size();
    worker.UpdateTemporalPlotData(plot);
    EXPECT_EQ(plot->values.size(), before);
    data->enabled = true;
    // The jump is drained before sampling so that frame 5 is the current one. The build ended with
    // 34 for frame 11, so a last value of 16 can only come from a new sample.
    worker.JumpTo(5);
    Drain(&worker);
    worker.UpdateTemporalPlotData(plot);
    EXPECT_FLOAT_EQ(plot->values.back(), 16.0f);
}

// The reference's answer: either `fail` with no samples, or a base time and one entry per expected
// plot point.
struct SReference {
    bool fail = false;
    uint64_t base = 0;
    // The fields stand in the order of the columns the script prints, since `RunReference` fills
    // them by position.
    struct SSample {
        uint64_t number, frameA, frameB, time;
    };
    std::vector<SSample> samples;
};

// Hands the script the alignment number and both stamp lists, joined by commas, as arguments. It
// prints either "fail" or the base time on the first line, then four numbers separated by spaces
// per sample.
SReference RunReference(int align, const std::vector<int64_t>& a, const std::vector<int64_t>& b)
{
    const auto joined = [](const std::vector<int64_t>& ticks) {
        QStringList parts;
        for (const int64_t t : ticks)
            parts.append(QString::number(t));
        return parts.join(',');
    };
    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3),
        {QStringLiteral(ZVK_SOURCE_DIR "/tests/app/document/temporal_alignment_reference.py"), QString::number(align),
            joined(a), joined(b)});
    SReference ref;
    // The function returns a value, so a fatal assertion cannot be used here; the failure is
    // recorded and an empty reference with `fail` unset goes back to the caller.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return ref;
    }
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (lines.value(0) == QStringLiteral("fail")) {
        ref.fail = true;
        return ref;
    }
    ref.base = lines.value(0).toULongLong();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(' ');
        ref.samples.push_back({f[0].toULongLong(), f[1].toULongLong(), f[2].toULongLong(), f[3].toULongLong()});
    }
    return ref;
}

// Each case builds the same function over a fresh pair of workers and compares every sample with
// the reference, which also decides whether the build is expected to fail.
TEST_F(FunctionBuildTest, TwoRecordingsSampleEachAtItsLatestFrameAtOrBeforeTheCommonTime)
{
    struct Case {
        const char* name;
        MeasFuncAlign align;
        // In ticks: 13000000 is 1.3 s and 600000000 is 60 s. Each recording spans just under 4 s,
        // so a shift of a minute leaves no common absolute time.
        int64_t startOfB;  // after the first frame of A
    } const cases[] = {
        {"by frame", kAlignFrame, 13000000},
        {"relative, B a minute later", kAlignRelativeTime, 600000000},
        {"absolute, B 1.3 s later", kAlignAbsoluteTime, 13000000},
        {"absolute, B 0.7 s earlier", kAlignAbsoluteTime, -7000000},
        {"absolute, no overlap", kAlignAbsoluteTime, 600000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 100 frames at 25 Hz and 60 at 15 Hz.
        const std::vector<int64_t> ticksA = Stamps(100, kFakeFirstTicks, 25.0);
        const std::vector<int64_t> ticksB = Stamps(60, kFakeFirstTicks + c.startOfB, 15.0);
        AddStampedRecording("a.rec", ticksA);
        AddStampedRecording("b.rec", ticksB);
        DocumentModelWorker workerA, workerB;
        const auto roiA = OpenWithRoi(workerA, "a.rec");
        const auto roiB = OpenWithRoi(workerB, "b.rec");

        auto data = QSharedPointer<MeasFuncWorkerData>::create();
        CAcrossSymbols symbols;
        symbols.rois.insert(QStringLiteral("A"), {Identity(&tagA), roiA});
        symbols.rois.insert(QStringLiteral("B"), {Identity(&tagB), roiB});
        // The value names both measured frames.
        symbols.Add(data->functions, QStringLiteral("F"), QStringLiteral("meas[A] * 1000 + meas[B]"));
        // One record per recording, each with its own identity, worker and ROI. The identities
        // must match those given to `symbols`, as they tell which document a ROI symbol belongs
        // to.
        data->documents.emplace_back(Identity(&tagA), &workerA, data->functions, *workerA.reduceObjects());
        data->documents.back().rois = {roiA};
        data->documents.emplace_back(Identity(&tagB), &workerB, data->functions, *workerB.reduceObjects());
        data->documents.back().rois = {roiB};
        data->align = c.align;
        data->allFiles = true;
        TemporalPlotDataPtr plot(new TemporalPlotData);
        plot->func = data;

        QSignalSpy builtA(&workerA, &DocumentModelWorker::temporalPlotBuilt);
        QSignalSpy builtB(&workerB, &DocumentModelWorker::temporalPlotBuilt);
        workerA.BuildTemporalPlotMultiMeas(plot);
        // Either worker may signal the end, so both are pumped and the loop watches the sum of the
        // two spies, where `RunUntilBuilt` would watch only one.
        for (int round = 0; round < 20000 && builtA.count() + builtB.count() == 0; ++round) {
            QCoreApplication::sendPostedEvents(&workerA, 0);
            QCoreApplication::sendPostedEvents(&workerB, 0);
        }
        ASSERT_EQ(builtA.count() + builtB.count(), 1) << "exactly one worker ends the build";
        const bool success = (builtA.count() ? builtA : builtB).at(0).at(1).toBool();
        EXPECT_FALSE(plot->building);

        // The alignment is passed as its integer value, so the script's numbering has to agree
        // with the enum.
        const SReference ref = RunReference(int(c.align), ticksA, ticksB);
        if (ref.fail) {
            EXPECT_FALSE(success);
            EXPECT_TRUE(plot->values.isEmpty()) << "fails at once, before any step";
            continue;
        }
        EXPECT_TRUE(success);
        // Fatal on purpose: the loop below indexes the plot by the reference's sample count.
        ASSERT_EQ(plot->values.size(), qsizetype(ref.samples.size()));
        EXPECT_EQ(plot->baseTime, ref.base);
        for (size_t k = 0; k < ref.samples.size(); ++k) {
            const auto& s = ref.samples[k];
            // Frame numbers of B stay below 60, so the two parts cannot mix: frame 12 of A with
            // frame 7 of B gives 12007. The largest possible value, 99059, is still exact in a
            // float.
            EXPECT_FLOAT_EQ(plot->values[qsizetype(k)], float(s.frameA * 1000 + s.frameB)) << "sample " << k;
            EXPECT_EQ(plot->frameNumbers[qsizetype(k)], s.number);
            EXPECT_EQ(plot->times[qsizetype(k)], s.time) << "sample " << k;
        }
        // The next case registers the same two paths again with other stamps.
        FakeCatalogue().clear();
    }
}

}  // namespace
}  // namespace zvk::test
