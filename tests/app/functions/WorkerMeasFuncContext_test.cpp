// The worker's symbol values over a document's records: ROI statistics from the ROI
// record, object parameters, frame-information items by type, function symbols by their
// index, and the one "int" reader both sides share, beside Python's int(text, 0).

#include "functions/engine/FrameInfoInteger.h"
#include "functions/engine/MeasFuncDocumentContextInfo.h"
#include "functions/engine/WorkerMeasFuncContext.h"

#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/Roi.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QProcess>

namespace {

using zvk::SMeasVar;
using zvk::SSymbol;

// Exercises the lookup that gives a function's symbols their values: the symbol's type picks the
// source, which is a frame-information item, an object parameter, a ROI statistic or another
// function's result. Tests fill the fixture's records and function list after the context is
// built, and the context sees those changes. The lookup returns false when there is no value; an
// absent record or figure leaves the caller's slot as it was, while an unknown code or kind sets
// it to Undefined. The last test compares the integer reader with a real Python process.
struct SWorkerFixture {
    std::vector<zvk::SFunction> functions;
    zvk::reduce::CReduceObjectArray records;
    // Has to stay below the two members it is built from, because members are initialised in the
    // order of their declaration.
    zvk::WorkerMeasFuncContext context{functions, records};

    // Selects preset 0, the one addFrameInfo fills; with another preset the items would not be
    // found.
    SWorkerFixture() { context.UpdateInfo(0, zvk::EUnit(0), zvk::ETempType(0)); }
    void addFrameInfo()
    {
        // Passing true creates the record if it is absent. The types are spelled both "INT" and
        // "int" because their case must not matter.
        auto info = records.GetFrameInfo(0, true);
        info->extra.Add("Counter", "0x10", "", "INT");
        info->extra.Add("Offset", "-1", "", "int");
        info->extra.Add("Locked", "Y", "", "bool");
        info->extra.Add("FocalPlane", "-20.5", "deg C", "float");
    }
    bool get(SSymbol& symbol, SMeasVar& slot) { return context.GetValue(symbol, slot); }
};

// The code goes into both stat and param, since the symbol's type decides which of them is read.
// The ROI record and the function index keep their defaults, so tests of those kinds set them
// afterwards.
SSymbol symbolOf(uint32_t type, uint32_t code = 0, const char* name = "")
{
    SSymbol s;
    s.type = type;
    s.stat = code;
    s.param = code;
    s.name = QString::fromUtf8(name);
    return s;
}

TEST(MeasWorkerContext, FrameInformationItemsByType)
{
    SWorkerFixture f;
    // The 42 is a marker: a failed lookup has to leave it in place.
    SMeasVar slot = SMeasVar::number(42);
    SSymbol counter = symbolOf(SSymbol::FrameInfo, 0, "Counter");
    EXPECT_FALSE(f.get(counter, slot)) << "no frame-information record yet";
    EXPECT_EQ(slot.value, 42.0);
    f.addFrameInfo();
    struct SCase {
        const char* name;
        uint32_t type;
        double value;
    };
    // Counter is stored as "0x10" and reads as 16; Locked is stored as "Y" and reads as true.
    // FrameNumber is not among the added items: it comes from the record itself, which still holds
    // 0.
    const SCase cases[] = {
        {"Counter", SMeasVar::Number, 16}, {"Offset", SMeasVar::Number, -1}, {"Locked", SMeasVar::Boolean, 1},
        {"FocalPlane", SMeasVar::Number, -20.5}, {"FrameNumber", SMeasVar::Number, 0},
    };
    for (const SCase& c : cases) {
        SSymbol s = symbolOf(SSymbol::FrameInfo, 0, c.name);
        ASSERT_TRUE(f.get(s, slot)) << c.name;
        EXPECT_EQ(slot.type, c.type) << c.name;
        // A boolean arrives in boolValue rather than value, so the field to compare depends on the
        // type.
        EXPECT_EQ(c.type == SMeasVar::Boolean ? double(slot.boolValue) : slot.value, c.value) << c.name;
    }
    SSymbol missing = symbolOf(SSymbol::FrameInfo, 0, "Nothing");
    EXPECT_FALSE(f.get(missing, slot));
    // The record was made for preset 0, so the symbol that worked above finds nothing once the
    // context points to preset 3.
    f.context.UpdateInfo(3, zvk::EUnit(0), zvk::ETempType(0));
    EXPECT_FALSE(f.get(counter, slot)) << "preset 3 has no record";
}

TEST(MeasWorkerContext, ObjectParametersAndUnknownKinds)
{
    SWorkerFixture f;
    SMeasVar slot;
    // Code 7 is the relative humidity, the same number the word lookup gives for "relHum". The
    // value passes through unscaled: 0.5 stored is 0.5 read.
    SSymbol humidity = symbolOf(SSymbol::ObjectParameter, 7);
    EXPECT_FALSE(f.get(humidity, slot));
    auto parameters = f.records.GetObjectParameters(true);
    parameters->relativeHumidity = 0.5f;
    parameters->distance = 12.0f;
    ASSERT_TRUE(f.get(humidity, slot));
    EXPECT_EQ(slot.value, 0.5);
    SSymbol distance = symbolOf(SSymbol::ObjectParameter, 1);
    ASSERT_TRUE(f.get(distance, slot));
    EXPECT_EQ(slot.value, 12.0);
    // 8 is past the known parameters. The slot still holds the distance from the lookup above, so
    // Undefined shows that it was cleared.
    SSymbol beyond = symbolOf(SSymbol::ObjectParameter, 8);
    EXPECT_FALSE(f.get(beyond, slot));
    EXPECT_EQ(slot.type, SMeasVar::Undefined);
    SSymbol unknown = symbolOf(4);
    slot = SMeasVar::number(1);
    EXPECT_FALSE(f.get(unknown, slot));
    EXPECT_EQ(slot.type, SMeasVar::Undefined);
}

TEST(MeasWorkerContext, RoiStatisticsFromTheRoiRecord)
{
    SWorkerFixture f;
    auto roi = std::make_shared<zvk::reduce::SRoi>();
    roi->stats.mean = 30.5;
    roi->stats.minValue = 20;
    roi->stats.minPosition = {3, 4};
    roi->stats.maxValue = 40;
    roi->stats.maxPosition = {5, 6};
    roi->stats.sum = 305;
    roi->stats.standardDeviation = 2;
    roi->stats.numPixels = 10;
    roi->stats.area = 1.5;
    roi->stats.pixelArea = 0.15;
    roi->stats.length = 7;
    roi->stats.centerValue = 33;
    roi->stats.centerPosition = {8.5f, 9.5f};
    roi->useEmissivity = true;
    roi->emissivity = 0.7;
    SMeasVar slot;
    SSymbol none = symbolOf(SSymbol::RoiStatistic, 0);
    EXPECT_FALSE(f.get(none, slot)) << "no ROI record";
    // Indexed by statistic code: 0 is the mean, 1 to 3 the minimum with its x and y, 4 to 6 the
    // maximum with its own. The -1 at 11 is never compared, because the distance has no source in
    // this first pass.
    const double expected[22] = {30.5, 20, 3, 4, 40, 5, 6, 305, 2, 10, 0.7, -1, 1.5, 0.15, 0, 0, 8.5, 9.5, 7, 33,
        8.5, 9.5};
    for (uint32_t stat = 0; stat < 22; ++stat) {
        SSymbol s = symbolOf(SSymbol::RoiStatistic, stat);
        s.roiData = roi;
        const bool ok = f.get(s, slot);
        // Area, pixel area and length need valid field-of-view figures; the distance the
        // document's object parameters, which do not exist yet.
        if (stat == 11 || stat == 12 || stat == 13 || stat == 18) {
            EXPECT_FALSE(ok) << stat;
            continue;
        }
        ASSERT_TRUE(ok) << stat;
        EXPECT_EQ(slot.value, expected[stat]) << stat;
    }
    // Supplies what the four skipped codes lacked: the flag opens 12, 13 and 18, and the new
    // object-parameters record opens 11.
    roi->stats.areaValid = true;
    f.records.GetObjectParameters(true)->distance = 4.0f;
    for (uint32_t stat : {11u, 12u, 13u, 18u}) {
        SSymbol s = symbolOf(SSymbol::RoiStatistic, stat);
        s.roiData = roi;
        ASSERT_TRUE(f.get(s, slot)) << stat;
        EXPECT_EQ(slot.value, stat == 11 ? 4.0 : stat == 12 ? 1.5 : stat == 13 ? 0.15 : 7.0) << stat;
    }
    // An isotherm ROI reads the document's emissivity even with one of its own.
    roi->type = zvk::reduce::ERoiType::Isotherm;
    // The expected 1.0 is the emissivity of the object-parameters record created above, which the
    // test left at its initial value; the ROI's own 0.7 has to be passed over.
    SSymbol emiss = symbolOf(SSymbol::RoiStatistic, 10);
    emiss.roiData = roi;
    ASSERT_TRUE(f.get(emiss, slot));
    EXPECT_EQ(slot.value, 1.0);
    SSymbol beyond = symbolOf(SSymbol::RoiStatistic, 22);
    beyond.roiData = roi;
    EXPECT_FALSE(f.get(beyond, slot));
    EXPECT_EQ(slot.type, SMeasVar::Undefined);
}

TEST(MeasWorkerContext, ARoiWithoutAValidPixelGivesNoPixelStatistic)
{
    // An earlier frame's numbers stay in the record; with no valid pixel now they are none.
    SWorkerFixture f;
    auto roi = std::make_shared<zvk::reduce::SRoi>();
    roi->stats.mean = 30.5;
    roi->stats.minValue = 20;
    roi->stats.maxPosition = {5, 6};
    roi->stats.centerValue = 33;
    roi->stats.centerPosition = {8.5f, 9.5f};
    roi->stats.numPixels = 0;
    roi->useEmissivity = true;
    roi->emissivity = 0.7;
    // Codes 11 to 15 and 18 are run but not judged here; the first three and 18 depend on figures
    // this test does not set.
    for (uint32_t stat = 0; stat < 22; ++stat) {
        SSymbol s = symbolOf(SSymbol::RoiStatistic, stat);
        s.roiData = roi;
        SMeasVar slot = SMeasVar::number(-1);
        const bool ok = f.get(s, slot);
        // These are the mean, the extremes with their positions, the sum and the deviation. All
        // need at least one valid pixel, and a refusal must not write the stale number into the
        // slot.
        if (stat <= 8) {
            EXPECT_FALSE(ok) << stat;
            EXPECT_EQ(slot.value, -1) << stat;
        }
        // The count, the emissivity and the box's centre with its value are still there.
        if (stat == 9 || stat == 10 || stat == 16 || stat == 17 || stat >= 19) {
            EXPECT_TRUE(ok) << stat;
        }
    }
    // A count of zero is a value in its own right, so the lookup succeeds with 0 instead of
    // reporting that nothing is there.
    SSymbol count = symbolOf(SSymbol::RoiStatistic, 9);
    count.roiData = roi;
    SMeasVar slot;
    ASSERT_TRUE(f.get(count, slot));
    EXPECT_EQ(slot.value, 0.0);
}

TEST(MeasWorkerContext, ARoiHoldingNoPixelGivesNoCentre)
{
    SWorkerFixture f;
    auto roi = std::make_shared<zvk::reduce::SRoi>();
    // The NaN marks the centre as absent. The position (0, 0) alone would look like a real pixel,
    // so the two position codes have to be refused along with the value.
    roi->stats.centerValue = std::nan("");
    roi->stats.centerPosition = {0.0f, 0.0f};
    for (uint32_t stat : {19u, 20u, 21u}) {
        SSymbol s = symbolOf(SSymbol::RoiStatistic, stat);
        s.roiData = roi;
        SMeasVar slot = SMeasVar::number(-1);
        EXPECT_FALSE(f.get(s, slot)) << stat;
        EXPECT_EQ(slot.value, -1) << stat;
    }
}

TEST(MeasWorkerContext, FunctionSymbolsReadOnlyTheirOwnRecord)
{
    SWorkerFixture f;
    f.functions.resize(2);
    f.functions[0].value = SMeasVar::number(5);
    f.functions[1].value = SMeasVar::boolean(true);
    SSymbol s = symbolOf(SSymbol::Function);
    SMeasVar slot = SMeasVar::number(-1);
    // A symbol whose index was never set reads no record at all.
    EXPECT_FALSE(f.get(s, slot));
    EXPECT_EQ(slot.value, -1.0);
    s.funcIndex = 0;
    ASSERT_TRUE(f.get(s, slot));
    EXPECT_EQ(slot.value, 5.0);
    // With two records, 2 is the first index past the end.
    s.funcIndex = 2;
    EXPECT_FALSE(f.get(s, slot));
    // The context's own value is that of the last function in the list, here the boolean at index
    // 1.
    EXPECT_EQ(f.context.value().type, SMeasVar::Boolean);

    // The batch fills try every symbol and report whether all had values.
    zvk::SFunction& user = f.functions[1];
    // The second symbol has no function index yet, so the first batch reports false, though
    // variable 0 is still filled with 5. Each varIndex names a place in vars, which therefore
    // needs two entries before the call. Resizing the function list from here on would leave the
    // reference dangling.
    user.symbols = {symbolOf(SSymbol::Function), symbolOf(SSymbol::Function)};
    user.symbols[0].funcIndex = 0;
    user.symbols[0].varIndex = 0;
    user.symbols[1].varIndex = 1;
    user.vars = {SMeasVar(), SMeasVar()};
    EXPECT_FALSE(f.context.GetValuesForFunctions(user));
    EXPECT_EQ(user.vars[0].value, 5.0);
    user.symbols[1].funcIndex = 0;
    EXPECT_TRUE(f.context.GetValuesForFunctions(user));
}

// A document's entry of a plot over several documents reads the plot's one function list,
// as it grows, and that document's records.
TEST(MeasWorkerContext, ADocumentEntryWorksOnThePlotsList)
{
    SWorkerFixture f;
    // Built while the list is still empty. Growing the list later moves its elements, so reading 3
    // below shows that the entry follows the list itself and not a position inside it.
    zvk::SMeasFuncDocumentContextInfo info(nullptr, nullptr, f.functions, f.records);
    EXPECT_FALSE(info.frameOk || info.ended || info.stepDone);
    EXPECT_EQ(info.nextFrame, 0u);
    EXPECT_TRUE(info.rois.empty());
    f.functions.resize(1);
    f.functions[0].value = SMeasVar::number(3);
    EXPECT_EQ(info.context.value().value, 3.0);
    // The entry has a context of its own, so the fixture's earlier call for preset 0 does not
    // cover it.
    info.context.UpdateInfo(0, zvk::EUnit(0), zvk::ETempType(0));
    f.addFrameInfo();
    SSymbol offset = symbolOf(SSymbol::FrameInfo, 0, "Offset");
    SMeasVar slot;
    ASSERT_TRUE(info.context.GetValue(offset, slot));
    EXPECT_EQ(slot.value, -1.0);
}

TEST(MeasWorkerContext, IntegerItemsReadAsWholeSigned64BitTextsLikePython)
{
    // Texts where C's base-0 convention and Python's int(text, 0) agree, checked against
    // Python; Python's refusals (ValueError) and values outside 64 bits give 0.
    const char* const agreed[] = {"0", "7", "-1", "+5", "0x10", "0X1f", "-0x10", "4294967296",
        "9223372036854775807", "-9223372036854775808", "9223372036854775808", "-9223372036854775809", "",
        "-", "0x", "12abc", "1.5", "--1", "0x-1", "abc", "0xFFFFFFFFFFFFFFFF", "-0", "1e3"};
    // Prints one number per argument and turns refusals into 0, so answers can be matched to texts
    // by position. The checks for outer white space and underscores exclude what Python would
    // accept but the reader does not.
    QString script = QStringLiteral("import sys\nfor t in sys.argv[1:]:\n"
                                    "    try:\n        v = int(t, 0) if t == t.strip() and '_' not in t else 0\n"
                                    "    except ValueError:\n        v = 0\n"
                                    "    print(v if -2**63 <= v < 2**63 else 0)\n");
    QStringList args{QStringLiteral("-c"), script};
    for (const char* t : agreed)
        args.append(QString::fromUtf8(t));
    QProcess python;
    // The arguments go to the process as a list with no shell between, so the empty text and the
    // lone "-" arrive as separate entries.
    python.start(QStringLiteral(ZVK_PYTHON3), args);
    ASSERT_TRUE(python.waitForFinished(30000));
    // Drops the empty piece after the final newline. No answer is lost, since even a refused text
    // prints 0.
    const QStringList answers = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(answers.size(), qsizetype(std::size(agreed)));
    // The range is signed 64-bit: -9223372036854775808 is kept, while 9223372036854775808 and
    // 0xFFFFFFFFFFFFFFFF give 0 instead of wrapping to a negative number. A result of 0 thus
    // doesn't tell a real zero from an unreadable text.
    for (size_t i = 0; i < std::size(agreed); ++i)
        EXPECT_EQ(zvk::FrameInfoIntegerValue(agreed[i]), answers[qsizetype(i)].toLongLong()) << agreed[i];
    // Where the conventions part: a leading 0 is octal here (Python refuses it), white space
    // and digit separators are no part of a number here (Python accepts them).
    struct SCase {
        const char* text;
        int64_t value;
    };
    // "-017" is -(8 + 7) = -15. In "08" the 8 is no octal digit, so the text as a whole is
    // refused.
    const SCase own[] = {{"010", 8}, {"-017", -15}, {"08", 0}, {" 12", 0}, {"12 ", 0}, {"1_000", 0}, {"0o17", 0}};
    for (const SCase& c : own)
        EXPECT_EQ(zvk::FrameInfoIntegerValue(c.text), c.value) << c.text;
}

}  // namespace
