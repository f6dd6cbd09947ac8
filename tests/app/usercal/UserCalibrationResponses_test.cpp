// The calibration's spectral description: the camera response as a tophat or a file, the
// atmosphere file, additional responses, and the rows and pages following every change.

#include "usercal/UserCalibrationMeasurementModel.h"
#include "usercal/UserCalibrationModel.h"
#include "usercal/UserCalibrationPageModel.h"
#include "usercal/UserCalibrationResponseModel.h"
#include "usercal/UserCalibrationRowModel.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using Model = UserCalibrationModel;

// Each test gets its own temporary directory filled by a Python script and a model freshly set up
// with create(1), so no loaded file, row or dirty flag carries over between tests. The tests then
// drive the model through its setters and check getters, status texts and signal counts.
class UserCalibrationResponsesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QProcess python;
        python.start(QStringLiteral(ZVK_PYTHON3),
                     {QStringLiteral(ZVK_SOURCE_DIR "/tests/app/usercal/response_files.py"), m_dir.path()});
        // waitForFinished takes milliseconds and also returns false when the interpreter could not
        // start. A fatal assertion in SetUp makes gtest skip the test body, so no test runs
        // without its input files.
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        const QStringList band = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char(' '));
        ASSERT_EQ(band.size(), 2);
        m_bandLow = band[0].toDouble();
        m_bandHigh = band[1].toDouble();
        m_model.create(1);
    }
    // Builds the url without checking that the file exists, which lets the tests name absent files
    // too.
    QString url(const char* name) const { return QUrl::fromLocalFile(m_dir.filePath(QString::fromLatin1(name))).toString(); }

    // Declared before the model so that it is destroyed after it: the directory is still there
    // while the model shuts down.
    QTemporaryDir m_dir;
    Model m_model;
    // Band edges as computed by the script, giving an expected value that does not depend on the
    // model's own arithmetic.
    double m_bandLow = 0;
    double m_bandHigh = 0;
};

TEST_F(UserCalibrationResponsesTest, ResponseFileStatusesAndTheBandAboveHalfThePeak)
{
    struct SCase {
        const char* file;
        Model::ERESPONSE_STATUS status;
        Model::ESPECTRAL_RESPONSE_TYPE type;
    };
    // The order matters: the good file comes last, so the failing ones are tried while the
    // response is still a tophat, and the checks after the loop see a loaded file.
    const SCase cases[] = {
        {"missing.txt", Model::NotFound, Model::Tophat},
        {"unreadable.txt", Model::ReadFailed, Model::Tophat},
        {"one_sample.txt", Model::NotEnoughValues, Model::Tophat},
        {"response.txt", Model::Okay, Model::File},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        // A new spy for each case keeps earlier signals out of the count.
        QSignalSpy graphSpy(&m_model, &Model::updateGraph);
        EXPECT_EQ(m_model.setSpectralResponseFile(url(c.file)), c.status);
        EXPECT_EQ(m_model.spectralResponseStatus(), c.status);
        EXPECT_EQ(m_model.spectralResponseType(), c.type);
        // The url is kept even when loading fails, so the status refers to the file that was asked
        // for.
        EXPECT_EQ(m_model.spectralResponseUrl(), url(c.file));
        EXPECT_GE(graphSpy.count(), 1);
        EXPECT_EQ(graphSpy.at(0).at(0).toUInt(), 1u);
    }
    EXPECT_EQ(m_model.spectralResponseStatusString(), QStringLiteral("File OK"));
    EXPECT_NEAR(m_model.bandpassLow(), m_bandLow, 1e-9);
    EXPECT_NEAR(m_model.bandpassHigh(), m_bandHigh, 1e-9);
    // A failure after a successful load must replace the "File OK" text.
    m_model.setSpectralResponseFile(url("unreadable.txt"));
    EXPECT_EQ(m_model.spectralResponseStatusString(), QStringLiteral("Error:\nCould not read file"));

    // Unloading: no file, the tophat, and the text for no file.
    EXPECT_EQ(m_model.setSpectralResponseFile(QString()), Model::NotFound);
    EXPECT_EQ(m_model.spectralResponseType(), Model::Tophat);
    EXPECT_TRUE(m_model.spectralResponseUrl().isEmpty());
    EXPECT_EQ(m_model.spectralResponseStatusString(), QStringLiteral("No file specified"));
}

TEST_F(UserCalibrationResponsesTest, TophatSettersRefuseEmptyBandsAndFileResponses)
{
    // Valid baseline that every refused call below has to leave untouched.
    m_model.setSpectralResponseTophat(8.0, 12.0, 0.01);
    EXPECT_DOUBLE_EQ(m_model.tophatIncrement(), 0.01);
    EXPECT_DOUBLE_EQ(m_model.bandpassLow(), 8.0);
    struct SCase {
        const char* name;
        double start, end, increment;
    };
    // The rule is increment > 0 and start < end. NaN needs its own case because it compares false
    // with everything: a guard written as start >= end would let it through.
    const SCase refused[] = {
        {"zero increment", 8, 12, 0},
        {"negative increment", 8, 12, -0.01},
        {"start at the end", 12, 12, 0.01},
        {"start past the end", 13, 12, 0.01},
        {"no number", std::numeric_limits<double>::quiet_NaN(), 12, 0.01},
    };
    for (const SCase& c : refused) {
        SCOPED_TRACE(c.name);
        QSignalSpy spy(&m_model, &Model::tophatStartChanged);
        m_model.setSpectralResponseTophat(c.start, c.end, c.increment);
        EXPECT_EQ(spy.count(), 0);
        EXPECT_DOUBLE_EQ(m_model.tophatStart(), 8.0);
        EXPECT_DOUBLE_EQ(m_model.tophatEnd(), 12.0);
        EXPECT_DOUBLE_EQ(m_model.tophatIncrement(), 0.01);
    }
    // The single-value setters keep the same rule against the stored values: 12.5 is refused
    // because the end is still 12.
    m_model.setTophatIncrement(0.0);
    m_model.setTophatStart(12.5);
    EXPECT_DOUBLE_EQ(m_model.tophatIncrement(), 0.01);
    EXPECT_DOUBLE_EQ(m_model.tophatStart(), 8.0);
    // 9.0 lies below the end, so it is accepted, and the lower band edge moves with it.
    m_model.setTophatStart(9.0);
    EXPECT_DOUBLE_EQ(m_model.bandpassLow(), 9.0);

    // While the response is a file the tophat is left alone, hasCal included.
    ASSERT_EQ(m_model.setSpectralResponseFile(url("response.txt")), Model::Okay);
    // The start was 9.0 until here. The 3.0 expected below is what clear() and the reload leave
    // behind, so it shows that the 5.0 was ignored.
    m_model.clear();
    m_model.setSpectralResponseFile(url("response.txt"));
    m_model.setHasCal(false);
    m_model.setTophatStart(5.0);
    EXPECT_DOUBLE_EQ(m_model.tophatStart(), 3.0);
    EXPECT_FALSE(m_model.hasCal());

    // Back to the tophat through the method: the increment returns to 0.001.
    m_model.setSpecRespMethodIndex(1);
    m_model.setSpecRespMethodIndex(0);
    EXPECT_EQ(m_model.spectralResponseType(), Model::Tophat);
    EXPECT_DOUBLE_EQ(m_model.tophatIncrement(), 0.001);
}

TEST_F(UserCalibrationResponsesTest, AtmosphereSwitchesOnlyWithAFileAndUnloadingReportsNotFound)
{
    EXPECT_TRUE(m_model.modtranUseTotalTrans());
    EXPECT_TRUE(m_model.modtranUsePathThermal());
    QSignalSpy totalSpy(&m_model, &Model::modtranUseTotalTransChanged);
    // With no url set the setter is ignored: the value stays true and no signal is sent.
    m_model.setModtranUseTotalTrans(false);
    EXPECT_TRUE(m_model.modtranUseTotalTrans());
    EXPECT_EQ(totalSpy.count(), 0);
    EXPECT_EQ(m_model.modtranStatusString(), QStringLiteral("No file specified"));

    QSignalSpy failedSpy(&m_model, &Model::loadModtranFailed);
    // The failed load still stores the url, and that is enough to make the switches settable. The
    // status is NotFound with or without a url; only the text tells the two apart.
    m_model.setModtranUrl(url("missing.tp7"));
    EXPECT_EQ(m_model.modtranStatus(), Model::NotFound);
    EXPECT_EQ(failedSpy.count(), 1);
    EXPECT_EQ(m_model.modtranStatusString(), QStringLiteral("Error:\nFile not found"));
    // The named file's switches now answer for themselves.
    QSignalSpy pathSpy(&m_model, &Model::modtranUsePathThermalChanged);
    // Drops anything the load may have emitted, so the counts below belong to the path thermal
    // setter alone and show that the two switches are independent.
    totalSpy.clear();
    m_model.setModtranUsePathThermal(false);
    EXPECT_FALSE(m_model.modtranUsePathThermal());
    EXPECT_EQ(pathSpy.count(), 1);
    EXPECT_EQ(totalSpy.count(), 0);
    // The same url again reloads nothing.
    QSignalSpy urlSpy(&m_model, &Model::modtranUrlChanged);
    m_model.setModtranUrl(m_model.modtranUrl());
    EXPECT_EQ(urlSpy.count(), 0);
    m_model.setModtranUrl(QString());
    EXPECT_EQ(urlSpy.count(), 1);
    EXPECT_EQ(m_model.modtranStatus(), Model::NotFound);
    // This spy has been counting since before the first load: one for the missing file, none for
    // the repeated url, one for unloading.
    EXPECT_EQ(failedSpy.count(), 2) << "unloading leaves NotFound, told as a failed load";
    EXPECT_TRUE(m_model.modtranUrl().isEmpty());
    EXPECT_EQ(m_model.modtranStatusString(), QStringLiteral("No file specified"));
}

TEST_F(UserCalibrationResponsesTest, AdditionalResponsesChangeTheRowsRadiancesAtTheNextUpdate)
{
    // The unique_ptr still owns this row after addRow(), so the model must not take ownership of
    // the pointer. Later checks read the row from the model's own list instead.
    std::unique_ptr<UserCalibrationRowModel> copy(m_model.createRow());
    copy->setTemperature(60.0);
    copy->measurementAt(0)->setValue(3000.0);
    m_model.addRow(copy.get());
    UserCalibrationRowModel* row = static_cast<UserCalibrationRowModel*>(m_model.rows()->at(0));
    // Reference radiance with no additional response; all later expectations are relative to it.
    const double before = row->radiance();

    // A file that cannot be used yields nullptr and leaves no entry in the list.
    EXPECT_EQ(m_model.addAdditionalResponse(url("one_sample.txt")), nullptr);
    EXPECT_EQ(m_model.additionalResponses()->size(), 0);
    QSignalSpy graphSpy(&m_model, &Model::updateGraph);
    UserCalibrationResponseModel* filter = m_model.addAdditionalResponse(url("filter.txt"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->name(), QStringLiteral("filter.txt"));
    EXPECT_EQ(filter->status(), UserCalibrationResponseModel::Okay);
    EXPECT_EQ(filter->statString(), QStringLiteral("File OK"));
    // Adding the filter updates the rows at once, without a call to UpdateResponse(). It scales
    // the radiance by 0.9, so a reference of 10 would become 9, within 0.00001.
    EXPECT_NEAR(row->radiance(), 0.9 * before, 1e-6 * before);

    // Switching it off refreshes the graphs (flag 8 only, no page refresh of 0x7F0) and
    // marks the edit; the rows keep their radiances until the next UpdateResponse().
    graphSpy.clear();
    // Reset first, so that the dirty flag seen below can only come from setEnabled().
    m_model.setDirty(false);
    filter->setEnabled(false);
    EXPECT_FALSE(filter->enabled());
    ASSERT_EQ(graphSpy.count(), 1);
    EXPECT_EQ(graphSpy.at(0).at(0).toUInt(), 8u);
    EXPECT_EQ(graphSpy.at(0).at(1).toInt(), -1);
    EXPECT_TRUE(m_model.dirty());
    EXPECT_NEAR(row->radiance(), 0.9 * before, 1e-6 * before);
    // Only this call applies the disabled state, bringing the radiance back from 0.9 of the
    // reference to the full value.
    m_model.UpdateResponse();
    EXPECT_NEAR(row->radiance(), before, 1e-9 * before);

    m_model.setDirty(false);
    m_model.removeAllAdditionalResponses();
    EXPECT_EQ(m_model.additionalResponses()->size(), 0);
    // The entries must go from the underlying calibration as well as from the list model.
    EXPECT_EQ(m_model.cal().additionalResponseCount(), 0u);
    EXPECT_TRUE(m_model.dirty());
    m_model.setDirty(false);
    m_model.removeAllAdditionalResponses();  // empty: still refreshes and marks edited
    EXPECT_TRUE(m_model.dirty());
}

}  // namespace
