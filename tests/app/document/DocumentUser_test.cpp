// A recording with a user calibration opened by a real document: the units it offers and the
// temperatures its read-out and a ROI show, against the python model of
// tests/reduce/converters/usercal/usercal_ref.py; without the calibration only counts.

#include "CalibratedDocument.h"
#include "UserCalRecording.h"
#include "document/DocumentModelWorker.h"

#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <memory>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// The python model's degrees Celsius, "usercal_ref.py --document <dump program>".
constexpr SModelValue kCursor{6400, 101.71851348876953};
constexpr SModelValue kRoi[] = {{3900, 78.19599914550781}, {4100, 80.55973052978516}, {4300, 82.80890655517578},
    {4600, 85.99555206298828}, {4800, 88.00807189941406}, {5000, 89.94062042236328}};

class DocumentUserTest : public CalibratedDocumentTest {
protected:
    std::unique_ptr<DocumentModel> Open(const char* path, bool calibration)
    {
        auto recording = AddFakeRecording(path, 2);
        auto& stream = recording->at(0);
        // Counts 3000 + 200 x + 700 y, inside the calibrated range.
        stream.pixel = [](uint32_t, uint32_t x, uint32_t y) { return 3000.0 + 200.0 * x + 700.0 * y; };
        recording->addRecords = [calibration](reduce::CReduceObjectArray& records) {
            auto params = records.GetObjectParameters(true);
            params->emissivity = 1.0f;
            params->estAtmosphericTransmission = 0.0f;
            if (calibration)
                records.Add(UserCalRecord(EUserModel::Lookup, 1));
        };
        auto document = std::make_unique<DocumentModel>();
        EXPECT_TRUE(OpenSettled(*document, QString::fromUtf8(path)));
        return document;
    }
};

TEST_F(DocumentUserTest, OffersTheUserUnitsAndShowsTheModelsTemperatures)
{
    document = Open("/fake/user/one.rec", true);
    DocumentModel& d = *document;
    EXPECT_EQ(d.availableUnits(),
        (QList<DocumentModel::EUNIT>{DocumentModel::COUNTS, DocumentModel::RADIANCE_USER, DocumentModel::TEMPERATURE_USER}));
    EXPECT_EQ(d.availableUnitStrings(), (QStringList{"Counts", "Radiance", "Temperature"}));
    EXPECT_EQ(d.availableUnitCalDescriptionStrings(),
        (QStringList{"No Calibration", "User Calibration", "User Calibration"}));
    if (d.unit() != DocumentModel::TEMPERATURE_USER)
        d.setUnit(DocumentModel::TEMPERATURE_USER);
    ASSERT_TRUE(WaitUntil([&] { return d.unit() == DocumentModel::TEMPERATURE_USER; }));
    ASSERT_EQ(d.tempType(), DocumentModel::CELSIUS);

    // The read-out: a table value, the model's temperature in single precision.
    d.setCursorPos(QPoint(3, 4));
    ASSERT_TRUE(WaitUntil([&] { return d.cursorValue() == static_cast<double>(static_cast<float>(kCursor.celsius)); }))
        << "the read-out shows " << d.cursorValue() << ", the model gives " << kCursor.celsius;

    ExpectRectRoiMean(d, kRoi);
}

TEST_F(DocumentUserTest, WithoutTheCalibrationOnlyCountsAreOffered)
{
    document = Open("/fake/user/none.rec", false);
    EXPECT_EQ(document->availableUnits(), (QList<DocumentModel::EUNIT>{DocumentModel::COUNTS}));
    EXPECT_EQ(document->unit(), DocumentModel::COUNTS);
}

}  // namespace
}  // namespace zvk::test
