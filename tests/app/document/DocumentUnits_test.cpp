// The document's units as QML sees them: the strings shown for each offered unit, the
// fallback when the offered units change, the scale names and temperature conversions, and
// which setters reach the worker (seen through the converter the worker sets up and the
// re-reduction each unit request ends with).

#include "FakeImagerFile.h"
#include "DocumentSettle.h"
#include "WorkerFixture.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"

#include "zvk/Guid.h"
#include "zvk/reduce/Converter.h"
#include "zvk/reduce/ConverterFactory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJSEngine>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

using EUNIT = DocumentModel::EUNIT;

// ---- A converter for marked recordings -----------------------------------------------------

// Recordings with these AD bits are offered kOffered by the converter below; every other
// recording is left to the other converters of the program.
constexpr int32_t kUnitsAdBits = 11;
// Counts are missing here because they are the base unit, which the document lists ahead of these.
// Indices into the document's list are therefore one higher than in this vector: factory
// temperature is 1 here and 2 there.
const std::vector<zvk::EUnit> kOffered{zvk::TEMPERATURE_USER, zvk::TEMPERATURE_FACTORY, zvk::RADIANCE_USER,
    zvk::RADIANCE_FACTORY, zvk::RGB_AVERAGE};

// Each converter the worker sets up, with the unit and scale it converts to. Written on the
// worker's thread.
std::mutex g_initsMutex;
// Kept in the order of the Init calls. Reach it only through g_initsMutex, as the worker may
// append while a test reads.
std::vector<std::pair<zvk::EUnit, zvk::ETempType>> g_inits;

// Hands over the records and leaves the list empty in one locked step, so each call returns just
// what was set up since the previous one and nothing added in between is lost.
std::vector<std::pair<zvk::EUnit, zvk::ETempType>> TakeInits()
{
    std::lock_guard lock(g_initsMutex);
    return std::exchange(g_inits, {});
}

// Converts by doubling, whatever the unit or scale asked for, so expected values are easy to work
// out by hand. What the tests check about units is the pair that Init records, not the converted
// numbers.
class CUnitsTestConverter : public zvk::reduce::IConverter {
public:
    // The registration below and id() both take the identifier from here, so the two cannot drift
    // apart.
    static zvk::SGuid Id() { return zvk::CGUID::Create(0x0417C0DE, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); }
    // Decides whether this converter serves a recording. It appends to `units` and returns true
    // only for a counts base with the marked AD bits; in any other case, missing source
    // information included, it returns false and leaves the list as it was.
    static bool Units(std::vector<zvk::EUnit>& units, zvk::EUnit base, zvk::reduce::CReduceObjectArray& records)
    {
        const auto info = records.GetSourceInfo(false);
        if (base != zvk::COUNTS || !info || info->adBits != kUnitsAdBits)
            return false;
        units.insert(units.end(), kOffered.begin(), kOffered.end());
        return true;
    }

    std::string name() override { return "UnitsTestConverter"; }
    zvk::SGuid id() override { return Id(); }
    // Records the request before handing it to the base class, so a setup is listed even when the
    // base class then refuses it. The inner block ends the lock first, which keeps the mutex from
    // being held during the base class call.
    bool Init(zvk::EUnit base, zvk::ETempType baseTemp, zvk::reduce::CReduceObjectArray& records, zvk::EUnit out,
        zvk::ETempType outTemp, unsigned int reserved) override
    {
        {
            std::lock_guard lock(g_initsMutex);
            g_inits.emplace_back(out, outTemp);
        }
        return IConverter::Init(base, baseTemp, records, out, outTemp, reserved);
    }
    bool isReversable() override { return true; }
    bool BaseToOutput(float v, float& out, unsigned char& status, unsigned char) override
    {
        out = 2.0f * v;
        status = 0;
        return true;
    }
    // The exact inverse of the scalar conversion above: 117 becomes 234 there and 117 again here.
    // Emissivity plays no part in either.
    bool OutputToBase(float v, float& out, unsigned char& status, unsigned char) override
    {
        out = v / 2.0f;
        status = 0;
        return true;
    }
    bool BaseToOutput(zvk::STypedData src, zvk::STypedData dst, unsigned char* status, unsigned int n) override
    {
        // Unsupported types are turned down before anything is written, so `dst` and `status` are
        // untouched on failure.
        if (dst.type != zvk::Flt32 || (src.type != zvk::UInt16 && src.type != zvk::Flt32))
            return false;
        for (unsigned i = 0; i < n; ++i) {
            const float v = src.type == zvk::UInt16 ? static_cast<const uint16_t*>(src.data)[i]
                                                    : static_cast<const float*>(src.data)[i];
            static_cast<float*>(dst.data)[i] = 2.0f * v;
            // `status` is optional; callers may pass null when they need only the values.
            if (status)
                status[i] = 0;
        }
        return true;
    }
    // The ROI and emissivity paths: a pixel reads as 2 v / emissivity, so the emissivity that
    // makes a ROI read a target T is twice its raw mean over T.
    bool PushObjectParameters(zvk::reduce::CObjectParametersReduceObject* params) override
    {
        // The current emissivity is saved even when `params` is null or holds no positive
        // emissivity, in which case 1 applies. Each push therefore has something to pop: after
        // pushing 0.5 and then null the value is 1, and one pop brings back 0.5.
        m_saved.push_back(m_emissivity);
        m_emissivity = params && params->emissivity > 0.0f ? params->emissivity : 1.0f;
        return true;
    }
    bool PopObjectParameters() override
    {
        // A pop without a matching push reports false and keeps the current emissivity.
        if (m_saved.empty())
            return false;
        m_emissivity = m_saved.back();
        m_saved.pop_back();
        return true;
    }
    // Gathers scattered pixels into a dense output: entry i of `dst` comes from src[indices[i]].
    // This overload alone applies the pushed emissivity, for example 2 * 117 / 0.5 = 468. The
    // emissivity is never 0 here, since the push replaces values that are not positive.
    bool BaseToOutput(zvk::STypedData src, const unsigned int* indices, unsigned int n, zvk::STypedData dst,
        unsigned char* status) override
    {
        if (dst.type != zvk::Flt32 || src.type != zvk::UInt16)
            return false;
        for (unsigned i = 0; i < n; ++i) {
            static_cast<float*>(dst.data)[i] = 2.0f * static_cast<const uint16_t*>(src.data)[indices[i]] / m_emissivity;
            if (status)
                status[i] = 0;
        }
        return true;
    }
    uint8_t GuessPresetFromOutput(float) override { return 0; }

private:
    float m_emissivity = 1.0f;
    std::vector<float> m_saved;
};

// Registers the converter as a side effect of initializing this constant, before the tests run. It
// then takes part for every recording the test program opens, which is why Units has to refuse
// those without the marker.
const bool g_converterRegistered = zvk::reduce::CConverterFactory::Register<CUnitsTestConverter>(
    "UnitsTestConverter", CUnitsTestConverter::Id(), &CUnitsTestConverter::Units);

// ---- Helpers -------------------------------------------------------------------------------

// The worker's announcements, made from this thread: the document runs its slots at once.
void Announce(DocumentModel& document, std::vector<zvk::EUnit> units)
{
    // Copies into the QList type the signal carries; an empty vector is valid and announces that
    // nothing is offered.
    emit document.worker()->availableUnitsChanged(QList<zvk::EUnit>(units.begin(), units.end()));
}

void AnnounceUnit(DocumentModel& document, zvk::EUnit unit, zvk::ETempType type)
{
    emit document.worker()->initUnit(unit, type);
}

// Takes one UTF-16 code unit, so it suits only characters that need no surrogate pair.
QString Glyph(char16_t code) { return QString(QChar(code)); }

// ---- Strings -------------------------------------------------------------------------------

TEST(DocumentUnitStringsTest, EachOfferedUnitGetsItsNamesIconAndCalibration)
{
    // No recording is opened, so the lists checked below come from the announcements alone.
    DocumentModel document;
    EXPECT_EQ(document.tempTypeStrings(), (QStringList{"C", "F", "K", "R"}));

    const QString none = Glyph(0xF05E), user = Glyph(0xF007), factory = Glyph(0xF275), error = Glyph(0xF071);
    const QString noCal = QStringLiteral("No Calibration"), userCal = QStringLiteral("User Calibration"),
                  factoryCal = QStringLiteral("Factory Calibration");
    // One offered unit with the text expected at the same position in each of the document's four
    // string lists.
    struct SEntry {
        zvk::EUnit unit;
        QString longName, shortName, icon, description;
    };
    // The long name gets its "(User)" or "(Factory)" only while both calibrations of the same
    // quantity are offered: with counts and user temperature alone it is plain "Temperature". The
    // short name never has the suffix, and the icon and description tell the calibration in either
    // case.
    struct SCase {
        const char* name;
        std::vector<SEntry> entries;
    } const cases[] = {
        {"counts with both temperatures",
            {{zvk::COUNTS, "Counts", "Counts", none, noCal},
                {zvk::TEMPERATURE_USER, "Temperature (User)", "Temperature", user, userCal},
                {zvk::TEMPERATURE_FACTORY, "Temperature (Factory)", "Temperature", factory, factoryCal}}},
        {"both radiances, factory first",
            {{zvk::RADIANCE_FACTORY, "Radiance (Factory)", "Radiance", factory, factoryCal},
                {zvk::RADIANCE_USER, "Radiance (User)", "Radiance", user, userCal}}},
        {"one of each kind alone",
            {{zvk::COUNTS, "Counts", "Counts", none, noCal},
                {zvk::RADIANCE_FACTORY, "Radiance", "Radiance", factory, factoryCal},
                {zvk::TEMPERATURE_USER, "Temperature", "Temperature", user, userCal}}},
        {"the other of each kind alone",
            {{zvk::RADIANCE_USER, "Radiance", "Radiance", user, userCal},
                {zvk::TEMPERATURE_FACTORY, "Temperature", "Temperature", factory, factoryCal}}},
        {"signal and colour channels",
            {{zvk::OBJECT_SIGNAL, "Object Signal", "Object Signal", none, noCal},
                {zvk::RED_CHANNEL, "Red Channel", "Red Channel", none, noCal},
                {zvk::GREEN_CHANNEL, "Green Channel", "Green Channel", none, noCal},
                {zvk::BLUE_CHANNEL, "Blue Channel", "Blue Channel", none, noCal},
                {zvk::RGB_AVERAGE, "RGB Average", "RGB Average", none, noCal}}},
        {"units without a name here",
            {{zvk::RGB_24_BIT, "Error", "Error", error, "Error"}, {zvk::RGB_48_BIT, "Error", "Error", error, "Error"},
                {zvk::UNIT_ERROR, "Error", "Error", error, "Error"}}},
        {"duplicates are kept",
            {{zvk::COUNTS, "Counts", "Counts", none, noCal}, {zvk::COUNTS, "Counts", "Counts", none, noCal}}},
        {"nothing offered", {}},
    };
    QSignalSpy changed(&document, &DocumentModel::availableUnitsChanged);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<zvk::EUnit> units;
        std::vector<EUNIT> expectedUnits;
        QStringList longNames, shortNames, icons, descriptions;
        // Builds the expected lists side by side, one entry per unit in the announced order,
        // duplicates included.
        for (const SEntry& e : c.entries) {
            units.push_back(e.unit);
            expectedUnits.push_back(static_cast<EUNIT>(e.unit));
            longNames << e.longName;
            shortNames << e.shortName;
            icons << e.icon;
            descriptions << e.description;
        }
        changed.clear();
        Announce(document, units);
        // One signal for each announcement, the empty list included.
        EXPECT_EQ(changed.count(), 1);
        // Compared as a vector: QList's comparison of two empty lists hands memcmp a null pointer.
        const QList<EUNIT> held = document.availableUnits();
        EXPECT_EQ(std::vector<EUNIT>(held.begin(), held.end()), expectedUnits);
        EXPECT_EQ(document.availableUnitStrings(), longNames);
        EXPECT_EQ(document.availableUnitShortStrings(), shortNames);
        EXPECT_EQ(document.availableUnitCalIconStrings(), icons);
        EXPECT_EQ(document.availableUnitCalDescriptionStrings(), descriptions);
        for (const SEntry& e : c.entries)
            EXPECT_TRUE(document.hasUnit(static_cast<EUNIT>(e.unit)));
    }
    // The loop over the entries checks nothing for an empty list. Counts were offered in the case
    // just before, so this shows that the old list was dropped and not merged.
    EXPECT_FALSE(document.hasUnit(DocumentModel::COUNTS)) << "the last list was empty";
}

// ---- Scales and conversions ----------------------------------------------------------------

TEST(DocumentTemperatureTest, ConversionsAndLabelsFollowTheScale)
{
    DocumentModel document;
    const zvk::ETempType unknownScale = zvk::TempTypeNone;
    // The two directions have separate expected numbers, so an error made alike in both cannot
    // cancel out. For Fahrenheit, 300 K gives 300 * 1.8 - 459.67 = 80.33, and on the way back -40
    // gives 233.15 K.
    struct SCase {
        const char* name;
        std::optional<DocumentModel::ETEMPTYPE> set;  // none: the worker announces `unknownScale`
        DocumentModel::ETEMPTYPE held;
        QString label;
        float fromKelvin[3];  // of 0, 300 and 1000 K
        float doc[2];  // two values on the scale
        float docInKelvin[2];
    } const cases[] = {
        {"Celsius", DocumentModel::CELSIUS, DocumentModel::CELSIUS, QString::fromUtf8("\xC2\xB0" "C"),
            {-273.15f, 26.85f, 726.85f}, {0.0f, 100.0f}, {273.15f, 373.15f}},
        {"Fahrenheit", DocumentModel::FAHRENHEIT, DocumentModel::FAHRENHEIT, QString::fromUtf8("\xC2\xB0" "F"),
            {-459.67f, 80.33f, 1340.33f}, {32.0f, -40.0f}, {273.15f, 233.15f}},
        {"Rankine", DocumentModel::RANKINE, DocumentModel::RANKINE, QString::fromUtf8("\xC2\xB0" "R"),
            {0.0f, 540.0f, 1800.0f}, {180.0f, 9.0f}, {100.0f, 5.0f}},
        {"Kelvin", DocumentModel::KELVIN, DocumentModel::KELVIN, QStringLiteral("K"), {0.0f, 300.0f, 1000.0f},
            {42.5f, 1.0f}, {42.5f, 1.0f}},
        {"a scale the settings did not name", std::nullopt, DocumentModel::KELVIN, QStringLiteral("K"),
            {0.0f, 300.0f, 1000.0f}, {42.5f, 1.0f}, {42.5f, 1.0f}},
    };
    const float kelvins[3] = {0.0f, 300.0f, 1000.0f};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Start each scale from Celsius so that the unknown one is a change.
        document.setTempType(c.held == DocumentModel::CELSIUS ? DocumentModel::KELVIN : DocumentModel::CELSIUS);
        if (c.set)
            document.setTempType(*c.set);
        else
            AnnounceUnit(document, zvk::COUNTS, unknownScale);
        EXPECT_EQ(document.tempType(), c.held);
        // The index is the numeric value of the scale, in the order C, F, K, R.
        EXPECT_EQ(document.tempTypeIndex(), static_cast<int>(c.held));
        EXPECT_EQ(document.tempUnits(), c.label);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(document.tempKtoDoc(kelvins[i]), c.fromKelvin[i]) << kelvins[i];
            // The round trip gets an absolute tolerance. Near 0 K the few representable steps
            // EXPECT_FLOAT_EQ allows are tiny, while subtracting and adding 273.15 may leave a
            // larger rounding residue.
            EXPECT_NEAR(document.tempDocToK(document.tempKtoDoc(kelvins[i])), kelvins[i], 1e-4) << kelvins[i];
        }
        for (int i = 0; i < 2; ++i)
            EXPECT_FLOAT_EQ(document.tempDocToK(c.doc[i]), c.docInKelvin[i]) << c.doc[i];
    }
}

// ---- Requests to the worker ----------------------------------------------------------------

// A document with a one-frame recording whose units come from the converter above: every unit
// request the worker runs re-reduces the frame and announces the segmentation once, and sets
// up a converter when the unit or scale needs a new one.
class DocumentUnitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_converterRegistered);
        // The marker must be on the recording before it is opened, because the converter looks at
        // the AD bits when it is asked for its units.
        AddFakeRecording("/fake/units/one.rec", 1)->at(0).adBits = kUnitsAdBits;
        document = std::make_unique<DocumentModel>();
        // The document is the context object, so the lambda runs on the document's thread and the
        // counter needs no lock. The connection also ends with the document.
        QObject::connect(document->worker(), &DocumentModelWorker::initSegmentation, document.get(),
            [this] { ++unitRequestsRun; });
        document->filePlayer()->open(QStringLiteral("/fake/units/one.rec"));
        // Opening runs on the worker. The first wait is for the file, the second for the work that
        // follows it, such as choosing a unit.
        ASSERT_TRUE(WaitUntil([&] { return document->filePlayer()->opened(); }));
        ASSERT_TRUE(Settle(*document));
        // Opening causes announcements of its own; the tests count from zero after it.
        unitRequestsRun = 0;
        // Keeps the converters that opening set up for the one test that checks them, and empties
        // the shared list for the others.
        openInits = TakeInits();
    }
    void TearDown() override
    {
        // The document goes first, since its worker may use the catalogue and add to the converter
        // list until then. The list is global, so anything left in it would show up in the next
        // test.
        document.reset();
        FakeCatalogue().clear();
        TakeInits();
    }

    std::unique_ptr<DocumentModel> document;
    // Segmentation announcements received, which stand for the unit requests the worker has
    // finished.
    int unitRequestsRun = 0;
    std::vector<std::pair<zvk::EUnit, zvk::ETempType>> openInits;
};

TEST_F(DocumentUnitsTest, OpeningOffersTheRecordingsUnitsAndPicksTheFactoryTemperature)
{
    EXPECT_EQ(document->availableUnits(),
        (QList<EUNIT>{DocumentModel::COUNTS, DocumentModel::TEMPERATURE_USER, DocumentModel::TEMPERATURE_FACTORY,
            DocumentModel::RADIANCE_USER, DocumentModel::RADIANCE_FACTORY, DocumentModel::RGB_AVERAGE}));
    EXPECT_EQ(document->unit(), DocumentModel::TEMPERATURE_FACTORY);
    EXPECT_EQ(document->tempType(), DocumentModel::CELSIUS);
    // Counts are at 0 and user temperature at 1, so factory temperature is third.
    EXPECT_EQ(document->unitIndex(), 2);
    // Exactly one setup: the worker goes straight to the chosen unit, with no converter for
    // another unit on the way.
    EXPECT_EQ(openInits, (std::vector{std::pair(zvk::TEMPERATURE_FACTORY, zvk::Celsius)}));
}

TEST_F(DocumentUnitsTest, OnlyRealChangesReachTheWorkerAsOneUnitRequest)
{
    // The cases share this one document and each starts from the state the previous one left, so
    // their order matters: "the same index" is only a repeat because "a unit by index" has just
    // chosen 1.
    DocumentModel& d = *document;
    QSignalSpy unitChanged(&d, &DocumentModel::unitChanged);
    QSignalSpy tempChanged(&d, &DocumentModel::tempUnitsUpdated);
    using Init = std::optional<std::pair<zvk::EUnit, zvk::ETempType>>;
    // Applied in order, from factory temperature in Celsius.
    struct SCase {
        const char* name;
        std::function<void()> act;
        EUNIT unit;
        DocumentModel::ETEMPTYPE scale;
        int unitIndex;
        bool changes;  // one request reaches the worker, announced once
        bool scaleChanges;
        // Empty when no converter may be set up, either because nothing changed or because the
        // unit is counts. The two are told apart by `changes`: a new scale while in counts still
        // sends a request but needs no converter. Index 6 is the first one past the six listed
        // units, and 4 the first past the four scales.
        Init converter;
    } const cases[] = {
        {"the same unit", [&] { d.setUnit(DocumentModel::TEMPERATURE_FACTORY); }, DocumentModel::TEMPERATURE_FACTORY,
            DocumentModel::CELSIUS, 2, false, false, {}},
        {"another unit", [&] { d.setUnit(DocumentModel::RADIANCE_FACTORY); }, DocumentModel::RADIANCE_FACTORY,
            DocumentModel::CELSIUS, 4, true, false, std::pair(zvk::RADIANCE_FACTORY, zvk::Celsius)},
        {"a unit by index", [&] { d.setUnitIndex(1); }, DocumentModel::TEMPERATURE_USER, DocumentModel::CELSIUS, 1,
            true, false, std::pair(zvk::TEMPERATURE_USER, zvk::Celsius)},
        {"the same index", [&] { d.setUnitIndex(1); }, DocumentModel::TEMPERATURE_USER, DocumentModel::CELSIUS, 1,
            false, false, {}},
        {"an index past the list", [&] { d.setUnitIndex(6); }, DocumentModel::TEMPERATURE_USER,
            DocumentModel::CELSIUS, 1, false, false, {}},
        {"a negative index", [&] { d.setUnitIndex(-1); }, DocumentModel::TEMPERATURE_USER, DocumentModel::CELSIUS, 1,
            false, false, {}},
        {"another scale", [&] { d.setTempType(DocumentModel::FAHRENHEIT); }, DocumentModel::TEMPERATURE_USER,
            DocumentModel::FAHRENHEIT, 1, true, true, std::pair(zvk::TEMPERATURE_USER, zvk::Fahrenheit)},
        {"the same scale", [&] { d.setTempType(DocumentModel::FAHRENHEIT); }, DocumentModel::TEMPERATURE_USER,
            DocumentModel::FAHRENHEIT, 1, false, false, {}},
        {"a scale by index", [&] { d.setTempTypeIndex(3); }, DocumentModel::TEMPERATURE_USER,
            DocumentModel::RANKINE, 1, true, true, std::pair(zvk::TEMPERATURE_USER, zvk::Rankine)},
        {"scale index 4", [&] { d.setTempTypeIndex(4); }, DocumentModel::TEMPERATURE_USER, DocumentModel::RANKINE, 1,
            false, false, {}},
        {"scale index -1", [&] { d.setTempTypeIndex(-1); }, DocumentModel::TEMPERATURE_USER, DocumentModel::RANKINE,
            1, false, false, {}},
        {"scale index 2", [&] { d.setTempTypeIndex(2); }, DocumentModel::TEMPERATURE_USER, DocumentModel::KELVIN, 1,
            true, true, std::pair(zvk::TEMPERATURE_USER, zvk::Kelvin)},
        // Counts are the recording's own unit: the worker converts nothing.
        {"counts", [&] { d.setUnit(DocumentModel::COUNTS); }, DocumentModel::COUNTS, DocumentModel::KELVIN, 0, true,
            false, {}},
        {"a scale while in counts", [&] { d.setTempTypeIndex(0); }, DocumentModel::COUNTS, DocumentModel::CELSIUS, 0,
            true, true, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        unitChanged.clear();
        tempChanged.clear();
        // Cleared before the action, as the request may finish at any time after it.
        unitRequestsRun = 0;
        c.act();
        EXPECT_EQ(d.unit(), c.unit) << "at once, before the worker runs";
        EXPECT_EQ(d.tempType(), c.scale);
        EXPECT_EQ(d.unitIndex(), c.unitIndex);
        // A new scale counts as a change of unit as well, because the displayed values change with
        // it; tempUnitsUpdated comes only with a new scale.
        EXPECT_EQ(unitChanged.count(), c.changes ? 1 : 0);
        EXPECT_EQ(tempChanged.count(), c.scaleChanges ? 1 : 0);
        // The request runs on the worker, so its count and its converter can be read only after
        // the queue has emptied. This also gives an unwanted request the time to show itself.
        ASSERT_TRUE(Settle(d));
        EXPECT_EQ(unitRequestsRun, c.changes ? 1 : 0);
        // Taken in every case, also where none is expected, so that the next case starts with an
        // empty list.
        const auto inits = TakeInits();
        if (c.converter)
            EXPECT_EQ(inits, (std::vector{*c.converter}));
        else
            EXPECT_TRUE(inits.empty());
    }
}

TEST_F(DocumentUnitsTest, AnnouncedUnitsAreTakenWithoutPostingBack)
{
    DocumentModel& d = *document;
    QSignalSpy unitChanged(&d, &DocumentModel::unitChanged);
    QSignalSpy tempChanged(&d, &DocumentModel::tempUnitsUpdated);
    struct SCase {
        const char* name;
        zvk::EUnit unit;
        zvk::ETempType scale;
        EUNIT heldUnit;
        DocumentModel::ETEMPTYPE heldScale;
        // The unit and the scale each raise unitChanged when they change: both new give 2, one of
        // them gives 1. Scales the document does not know become Kelvin, so going from one unknown
        // scale to another changes nothing and raises no signal.
        int unitSignals, scaleSignals;
    } const cases[] = {
        {"new unit and scale", zvk::RADIANCE_USER, zvk::Fahrenheit, DocumentModel::RADIANCE_USER,
            DocumentModel::FAHRENHEIT, 2, 1},
        {"the same again", zvk::RADIANCE_USER, zvk::Fahrenheit, DocumentModel::RADIANCE_USER,
            DocumentModel::FAHRENHEIT, 0, 0},
        {"an unknown scale", zvk::RADIANCE_USER, zvk::TempTypeNone, DocumentModel::RADIANCE_USER,
            DocumentModel::KELVIN, 1, 1},
        {"another unknown scale", zvk::RADIANCE_USER, static_cast<zvk::ETempType>(77), DocumentModel::RADIANCE_USER,
            DocumentModel::KELVIN, 0, 0},
        {"a unit the list lacks", zvk::OBJECT_SIGNAL, zvk::Kelvin, DocumentModel::OBJECT_SIGNAL,
            DocumentModel::KELVIN, 1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        unitChanged.clear();
        tempChanged.clear();
        unitRequestsRun = 0;
        AnnounceUnit(d, c.unit, c.scale);
        EXPECT_EQ(d.unit(), c.heldUnit);
        EXPECT_EQ(d.tempType(), c.heldScale);
        EXPECT_EQ(unitChanged.count(), c.unitSignals);
        EXPECT_EQ(tempChanged.count(), c.scaleSignals);
        ASSERT_TRUE(Settle(d));
        // The values came from the worker. Sending them back would make it reduce the frame again
        // and announce them once more.
        EXPECT_EQ(unitRequestsRun, 0);
        EXPECT_TRUE(TakeInits().empty());
    }
    // The last announced unit is held although the list does not offer it, and then there is no
    // index to report.
    EXPECT_EQ(d.unitIndex(), -1);
}

TEST_F(DocumentUnitsTest, AUnitThatLeavesTheListFallsBackAndTheWorkerFollows)
{
    DocumentModel& d = *document;
    QSignalSpy listChanged(&d, &DocumentModel::availableUnitsChanged);
    QSignalSpy unitChanged(&d, &DocumentModel::unitChanged);
    // The cases pin down the order of the fallback: RGB average goes before counts, factory
    // temperature before user temperature, and either of those or counts before whatever is listed
    // first. A unit that is still listed stays, and so does the current one when the list is
    // empty.
    struct SCase {
        const char* name;
        EUNIT from;
        std::vector<zvk::EUnit> offered;
        EUNIT unit;
        bool posted;
        // Empty both for counts, which need no converter, and where no request is sent; `posted`
        // tells which.
        std::optional<zvk::EUnit> converter;
    } const cases[] = {
        {"RGB average before counts", DocumentModel::TEMPERATURE_FACTORY, {zvk::COUNTS, zvk::RGB_AVERAGE},
            DocumentModel::RGB_AVERAGE, true, zvk::RGB_AVERAGE},
        {"factory temperature first", DocumentModel::RGB_AVERAGE,
            {zvk::RADIANCE_USER, zvk::TEMPERATURE_USER, zvk::TEMPERATURE_FACTORY}, DocumentModel::TEMPERATURE_FACTORY,
            true, zvk::TEMPERATURE_FACTORY},
        {"user temperature before the first entry", DocumentModel::RGB_AVERAGE,
            {zvk::RADIANCE_FACTORY, zvk::TEMPERATURE_USER}, DocumentModel::TEMPERATURE_USER, true,
            zvk::TEMPERATURE_USER},
        {"the first entry", DocumentModel::TEMPERATURE_USER, {zvk::RADIANCE_FACTORY, zvk::RADIANCE_USER},
            DocumentModel::RADIANCE_FACTORY, true, zvk::RADIANCE_FACTORY},
        {"counts", DocumentModel::RADIANCE_FACTORY, {zvk::RADIANCE_USER, zvk::COUNTS}, DocumentModel::COUNTS, true,
            std::nullopt},
        {"still listed", DocumentModel::RADIANCE_USER, {zvk::TEMPERATURE_FACTORY, zvk::RADIANCE_USER},
            DocumentModel::RADIANCE_USER, false, std::nullopt},
        {"nothing offered", DocumentModel::RADIANCE_USER, {}, DocumentModel::RADIANCE_USER, false, std::nullopt},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        d.setUnit(c.from);
        // Choosing the starting unit may send a request of its own. It has to finish and its
        // converter has to be taken out before the counters are reset, or it would be mistaken for
        // the fallback's request.
        ASSERT_TRUE(Settle(d));
        TakeInits();
        unitRequestsRun = 0;
        listChanged.clear();
        unitChanged.clear();

        Announce(d, c.offered);
        // The fallback is already in place when the announcement returns; only the worker's part
        // needs the wait further down.
        EXPECT_EQ(d.unit(), c.unit);
        EXPECT_EQ(listChanged.count(), 1);
        EXPECT_EQ(unitChanged.count(), 1) << "announced also when the unit stays";
        EXPECT_EQ(d.availableUnitStrings().size(), static_cast<qsizetype>(c.offered.size()));
        ASSERT_TRUE(Settle(d));
        EXPECT_EQ(unitRequestsRun, c.posted ? 1 : 0);
        const auto inits = TakeInits();
        // The scale stays at Celsius all through, as a fallback changes the unit alone.
        if (c.converter)
            EXPECT_EQ(inits, (std::vector{std::pair(*c.converter, zvk::Celsius)}));
        else
            EXPECT_TRUE(inits.empty());
    }
}

// ---- Emissivity from the worker ------------------------------------------------------------

// The callback a QML page would pass: each call appends [ok, emissivity, temperature].
struct EmissivityCallback {
    // Declared first because the other members hold values of this engine: it must exist before
    // `calls` is made and is destroyed after both.
    QJSEngine engine;
    QJSValue calls = engine.newArray();
    QJSValue function;
    EmissivityCallback()
    {
        // The script and the C++ member refer to the same array, so calls pushed by the function
        // can be read here without evaluating anything.
        engine.globalObject().setProperty(QStringLiteral("calls"), calls);
        function = engine.evaluate(QStringLiteral("(function (ok, e, t) { calls.push([ok, e, t]); return 7; })"));
    }
    int count() const { return calls.property(QStringLiteral("length")).toInt(); }
    // A call that never happened also reads as false here, and as NaN in emissivity(), so check
    // count() before relying on either.
    bool ok(int i) const { return calls.property(i).property(0).toBool(); }
    double emissivity(int i) const { return calls.property(i).property(1).toNumber(); }
};

TEST_F(DocumentUnitsTest, EmissivityAnswersOnceThroughTheCallbackAndNeverForTheWholeImage)
{
    DocumentModel& d = *document;
    RoiModel* roi = d.rois()->createRoi(RoiModel::RECT);
    ASSERT_NE(roi, nullptr);
    roi->setPoints({QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
    ASSERT_TRUE(Settle(d));
    // Row 0 is the whole-image ROI, used below for a request that must be refused. It needs its
    // worker-side object first, so that the refusal is about the kind of ROI and not about one
    // that is not ready.
    ASSERT_TRUE(WaitUntil([&] { return d.rois()->roiAt(0) && d.rois()->roiAt(0)->ref(); }));

    // The raw mean of the ROI's pixels (100 + x + 10 y over x 1..3, y 1..2) reads twice as much
    // at emissivity 1; a target of four times it needs emissivity 0.5.
    double raw = 0.0;
    for (int y = 1; y <= 2; ++y) {
        for (int x = 1; x <= 3; ++x)
            raw += (100.0 + x + 10.0 * y) / 6.0;
    }
    const auto target = static_cast<float>(4.0 * raw);

    EmissivityCallback callback;
    // Two in a row answer in order; the whole-image ROI and no ROI at all answer false.
    d.calculateEmissivityThen(roi, target, callback.function);
    d.calculateEmissivityThen(d.rois()->roiAt(0), 40.0f, callback.function);
    d.calculateEmissivityThen(nullptr, 40.0f, callback.function);
    // Holds for the null ROI too: even an answer that needs no measuring does not come from inside
    // the call.
    EXPECT_EQ(callback.count(), 0) << "the answer comes later, from the worker";
    ASSERT_TRUE(WaitUntil([&] { return callback.count() == 3; }));
    EXPECT_TRUE(callback.ok(0));
    EXPECT_NEAR(callback.emissivity(0), 0.5, 1e-3);
    // The third argument is the temperature the ROI reads with the answered emissivity, which has
    // to be the target to within 0.1 percent, about 0.47 here.
    EXPECT_NEAR(callback.calls.property(0).property(2).toNumber(), target, target * 1e-3);
    EXPECT_FALSE(callback.ok(1));
    EXPECT_FALSE(callback.ok(2));
    // A second answer to one request would arrive after the wait above has ended; settling lets it
    // come in before the final count.
    ASSERT_TRUE(Settle(d));
    EXPECT_EQ(callback.count(), 3) << "each request answers exactly once";
}

TEST_F(DocumentUnitsTest, ADestroyedDocumentDropsTheEmissivityCallback)
{
    // The callback and its engine outlive the document, so a late call would be recorded and fail
    // the test.
    EmissivityCallback callback;
    RoiModel* roi = document->rois()->createRoi(RoiModel::RECT);
    roi->setPoints({QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
    ASSERT_TRUE(Settle(*document));
    // Several requests in a row, with no wait before the document is destroyed, to have them at
    // different stages at that moment.
    for (int i = 0; i < 5; ++i)
        document->calculateEmissivityThen(roi, 40.0f, callback.function);
    // Some requests may have run on the worker already, others are still queued: neither
    // kind may reach the callback once the document is gone.
    document.reset();
    // There is no event to wait for when nothing should happen, so the loop delivers whatever is
    // still queued for a fixed 300 ms. Without it a late answer would stay undelivered and the
    // check would pass for the wrong reason.
    QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(callback.count(), 0);
}

}  // namespace
}  // namespace zvk::test
