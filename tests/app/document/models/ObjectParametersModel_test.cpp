/*
 * Checks how object parameters reach the model from reported records and from user edits, and how
 * edits travel on to the document's worker. Most tests use a model without a document and compare
 * the exact list of change signals, order included. The override decides who wins: with it on,
 * user edits count and reports are mostly ignored; with it off, reports count and edits are
 * dropped. The last test opens a fake recording and reads the values back from the worker's
 * pipeline.
 */
#include "document/models/ObjectParametersModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "document/WorkerFixture.h"

#include <QFuture>

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

using Record = zvk::reduce::CObjectParametersReduceObject;
using M = ObjectParametersModel;

// The model's change signals by name, in the order they are emitted.
struct SignalLog {
    // The lambdas keep a pointer to this log and stay connected as long as the model lives. A log
    // must therefore not be copied or moved, and the model must not signal after the log is gone.
    explicit SignalLog(M& model)
    {
        // The order of this table does not matter for the log, which follows the order of
        // emission. A signal left out here would go unnoticed by every test.
        const std::pair<const char*, void (M::*)()> changes[] = {
            {"override", &M::overrideChanged},
            {"emissivity", &M::emissivityChanged},
            {"reflectedTemp", &M::reflectedTempChanged},
            {"distance", &M::distanceChanged},
            {"atmosphereTemp", &M::atmosphereTempChanged},
            {"externalOpticsTemp", &M::externalOpticsTempChanged},
            {"externalOpticsTransmission", &M::externalOpticsTransmissionChanged},
            {"atmosphericTransmission", &M::atmosphericTransmissionChanged},
            {"atmosphericTransmissionUsed", &M::atmosphericTransmissionUsedChanged},
            {"relativeHumidity", &M::relativeHumidityChanged},
            {"emissivityEditable", &M::emissivityEditableChanged},
            {"distanceEditable", &M::distanceEditableChanged},
            {"reflectedTempEditable", &M::reflectedTempEditableChanged},
            {"atmosphereTempEditable", &M::atmosphereTempEditableChanged},
            {"externalOpticsTempEditable", &M::externalOpticsTempEditableChanged},
            {"externalOpticsTransmissionEditable", &M::externalOpticsTransmissionEditableChanged},
            {"atmosphericTransmissionEditable", &M::atmosphericTransmissionEditableChanged},
            {"relativeHumidityEditable", &M::relativeHumidityEditableChanged},
            {"autoAvailable", &M::autoAtmosphericTransmissionAvailableChanged},
            {"autoEnabled", &M::autoAtmosphericTransmissionEnabledChanged},
        };
        for (const auto& [name, signal] : changes) {
            const QString text = QString::fromLatin1(name);
            QObject::connect(&model, signal, [this, text] { events << text; });
        }
    }
    // Empties the log while returning it, so the next call shows just what was emitted since this
    // one.
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;
};

TEST(ObjectParametersModelTest, AFirstReportTakesEveryValueInItsPlace)
{
    M model(nullptr);
    SignalLog log(model);
    Record record;
    record.emissivity = 0.95f;
    record.distance = 3.0f;
    record.reflectedTemp = 300.0f;
    record.atmosphereTemp = 280.0f;
    record.extOpticsTemp = 290.0f;
    record.extOpticsTransmission = 0.9f;
    record.estAtmosphericTransmission = 0.8f;
    record.atmosphericTransmission = 0.7f;
    record.relativeHumidity = 0.5f;
    // Bits 1, 2 and 7 cleared, bit 8 set.
    record.editableFlags = 0x179u;
    // Every value differs from the one a new model starts with, so each has to signal once.
    model.initImageObjectParameters(true, record);

    // The values come first and the flags last. Flags that keep their state, such as
    // emissivityEditable, are absent. autoEnabled follows atmosphericTransmission because moving
    // from 0 to 0.8 also turns automatic off.
    EXPECT_EQ(log.take(), (QStringList{"override", "atmosphericTransmissionUsed", "relativeHumidity", "emissivity",
                              "reflectedTemp", "distance", "atmosphereTemp", "externalOpticsTemp",
                              "atmosphericTransmission", "autoEnabled", "externalOpticsTransmission",
                              "reflectedTempEditable", "distanceEditable", "autoAvailable",
                              "relativeHumidityEditable"}));
    EXPECT_TRUE(model.override());
    EXPECT_FLOAT_EQ(model.emissivity(), 0.95f);
    EXPECT_FLOAT_EQ(model.distance(), 3.0f);
    EXPECT_FLOAT_EQ(model.reflectedTemp(), 300.0f);
    EXPECT_FLOAT_EQ(model.atmosphereTemp(), 280.0f);
    EXPECT_FLOAT_EQ(model.externalOpticsTemp(), 290.0f);
    EXPECT_FLOAT_EQ(model.externalOpticsTransmission(), 0.9f);
    // The user's transmission and the one in use come from the record's two fields.
    EXPECT_FLOAT_EQ(model.atmosphericTransmission(), 0.8f);
    EXPECT_FLOAT_EQ(model.atmosphericTransmissionUsed(), 0.7f);
    EXPECT_FLOAT_EQ(model.relativeHumidity(), 0.5f);
    // Not a stored switch of the record: a transmission of 0 means automatic, and 0.8 means
    // manual. Whether automatic is available is a separate matter, ruled out here by bit 8.
    EXPECT_FALSE(model.autoAtmosphericTransmissionEnabled());
    EXPECT_FALSE(model.autoAtmosphericTransmissionAvailable());
    EXPECT_TRUE(model.emissivityEditable());
    EXPECT_FALSE(model.distanceEditable());
    EXPECT_FALSE(model.reflectedTempEditable());
    EXPECT_TRUE(model.atmosphereTempEditable());
    EXPECT_FALSE(model.relativeHumidityEditable());

    // The same record a second time must be silent, since signals stand for changes and not for
    // calls.
    model.initImageObjectParameters(true, record);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST(ObjectParametersModelTest, ReportsUnderAnOverrideRefreshOnlyTheTransmissionInUseAndTheFlags)
{
    M model(nullptr);
    Record first;
    // Done before the log is attached, so its signals do not mix with those of the report.
    model.initImageObjectParameters(true, first);
    SignalLog log(model);

    Record report;
    report.emissivity = 0.5f;
    report.distance = 9.0f;
    report.atmosphericTransmission = 0.6f;
    // Clears bit 0 alone, which is why emissivityEditable is the one flag signal expected below.
    report.editableFlags = 0xFEu;
    model.updateImageObjectParameters(report);
    EXPECT_EQ(log.take(), (QStringList{"atmosphericTransmissionUsed", "emissivityEditable"}));
    // Still the defaults of the first record, 1.0 and 2.0, and not the reported 0.5 and 9.0.
    EXPECT_FLOAT_EQ(model.emissivity(), 1.0f);
    EXPECT_FLOAT_EQ(model.distance(), 2.0f);
    EXPECT_FLOAT_EQ(model.atmosphericTransmissionUsed(), 0.6f);
    model.updateImageObjectParameters(report);
    EXPECT_TRUE(log.take().isEmpty());

    // A new model has no override, so the same report that was mostly ignored above now sets the
    // emissivity and distance as well.
    M plain(nullptr);
    SignalLog plainLog(plain);
    plain.updateImageObjectParameters(report);
    EXPECT_FLOAT_EQ(plain.emissivity(), 0.5f);
    EXPECT_FLOAT_EQ(plain.distance(), 9.0f);
    EXPECT_EQ(plainLog.take(),
        (QStringList{"atmosphericTransmissionUsed", "emissivity", "distance", "emissivityEditable"}));
}

TEST(ObjectParametersModelTest, AStoredAutomaticTransmissionYieldsWhenNoneIsAvailable)
{
    M model(nullptr);
    model.initImageObjectParameters(true, Record());
    // The default record carries a transmission of 0, so the override begins as automatic. The
    // rest of the test depends on that.
    ASSERT_TRUE(model.autoAtmosphericTransmissionEnabled());
    SignalLog log(model);

    Record report;
    report.estAtmosphericTransmission = 0.75f;
    // Bit 8 says that no automatic transmission is available. The stored 0 then has no meaning, so
    // the model takes the reported 0.75 and becomes manual, although an override is on.
    report.editableFlags = 0x1FFu;
    model.updateImageObjectParameters(report);
    EXPECT_FLOAT_EQ(model.atmosphericTransmission(), 0.75f);
    EXPECT_FALSE(model.autoAtmosphericTransmissionEnabled());
    EXPECT_EQ(log.take(), (QStringList{"autoAvailable", "atmosphericTransmission", "autoEnabled"}));

    // With an automatic transmission available, the override keeps its automatic value.
    M other(nullptr);
    other.initImageObjectParameters(true, Record());
    // Bit 8 is clear this time, so the reported 0.75 is ignored and the 0 stays.
    report.editableFlags = 0xFFu;
    other.updateImageObjectParameters(report);
    EXPECT_FLOAT_EQ(other.atmosphericTransmission(), 0.0f);
}

TEST(ObjectParametersModelTest, ANotANumberTransmissionCountsAsAutomatic)
{
    M model(nullptr);
    Record manual;
    manual.estAtmosphericTransmission = 0.5f;
    // Starts as manual with 0.5 and no override, so the report is let in and the switch to
    // automatic shows up as a signal.
    model.initImageObjectParameters(false, manual);
    SignalLog log(model);
    Record report;
    // NaN is unequal to everything, itself included, and fails every ordered comparison, so a
    // changed check of the value can easily put it on the manual side.
    report.estAtmosphericTransmission = std::numeric_limits<float>::quiet_NaN();
    model.updateImageObjectParameters(report);
    EXPECT_TRUE(model.autoAtmosphericTransmissionEnabled());
    EXPECT_EQ(log.take(), (QStringList{"atmosphericTransmission", "autoEnabled"}));
}

TEST(ObjectParametersModelTest, UserEditsAreDroppedWithoutAnOverrideAndShapedWithOne)
{
    M model(nullptr);
    SignalLog log(model);
    model.setEmissivity(0.5f);
    model.setAtmosphericTransmission(0.5f);
    model.setRelativeHumidity(0.5f);
    // The starting values are untouched, and the empty log below covers the humidity too.
    EXPECT_FLOAT_EQ(model.emissivity(), 1.0f);
    EXPECT_FLOAT_EQ(model.atmosphericTransmission(), 0.0f);
    EXPECT_TRUE(log.take().isEmpty());

    model.setOverride(true);
    EXPECT_EQ(log.take(), QStringList{"override"});
    // Humidity is a fraction held between 0 and 1: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    model.setRelativeHumidity(1.7f);
    EXPECT_FLOAT_EQ(model.relativeHumidity(), 1.0f);
    model.setRelativeHumidity(-0.2f);
    EXPECT_FLOAT_EQ(model.relativeHumidity(), 0.0f);
    model.setEmissivity(0.5f);
    model.setEmissivity(0.5f);
    // Two humidity signals, as the clamped results differ, but one for emissivity, because the
    // second 0.5 changes nothing.
    EXPECT_EQ(log.take(), (QStringList{"relativeHumidity", "relativeHumidity", "emissivity"}));

    // Manual 0.8, automatic on, automatic off: the manual value comes back.
    model.setAtmosphericTransmission(0.8f);
    // Leaving 0 for a manual value turns automatic off, so one edit brings two signals.
    EXPECT_EQ(log.take(), (QStringList{"atmosphericTransmission", "autoEnabled"}));
    model.setAutoAtmosphericTransmissionEnabled(true);
    EXPECT_FLOAT_EQ(model.atmosphericTransmission(), 0.0f);
    EXPECT_TRUE(model.autoAtmosphericTransmissionEnabled());
    // autoEnabled comes twice: once along with the changed value, and once more from the switch.
    // Handlers have to cope with the repeat.
    EXPECT_EQ(log.take(), (QStringList{"atmosphericTransmission", "autoEnabled", "autoEnabled"}));
    model.setAutoAtmosphericTransmissionEnabled(true);
    EXPECT_TRUE(log.take().isEmpty());
    model.setAutoAtmosphericTransmissionEnabled(false);
    // The 0.8 was remembered while the value in the model was 0, so switching back does not need a
    // new entry from the user.
    EXPECT_FLOAT_EQ(model.atmosphericTransmission(), 0.8f);
    model.setAtmosphericTransmission(0.6f);
    EXPECT_FLOAT_EQ(model.atmosphericTransmission(), 0.6f);
}

TEST(ObjectParametersModelTest, WithoutAnAutomaticTransmissionTheDocumentStaysManual)
{
    M model(nullptr);
    Record unavailable;
    unavailable.estAtmosphericTransmission = 0.9f;
    unavailable.editableFlags = 0x1FFu;
    model.initImageObjectParameters(true, unavailable);
    SignalLog log(model);

    // 0 would mean automatic, which bit 8 rules out here, so the edit is raised to 0.01 and stays
    // manual. No autoEnabled signal follows, because the model was manual at 0.9 already.
    model.setAtmosphericTransmission(0.0f);
    EXPECT_FLOAT_EQ(model.atmosphericTransmission(), 0.01f);
    EXPECT_FALSE(model.autoAtmosphericTransmissionEnabled());
    EXPECT_EQ(log.take(), QStringList{"atmosphericTransmission"});
    // Switching automatic on changes nothing, but bound controls are told to read again.
    model.setAutoAtmosphericTransmissionEnabled(true);
    EXPECT_FLOAT_EQ(model.atmosphericTransmission(), 0.01f);
    EXPECT_EQ(log.take(), QStringList{"autoEnabled"});
}

// The worker's record once every request posted so far has run.
std::pair<bool, Record> WorkerObjectParameters(DocumentModel& document)
{
    DocumentModelWorker* worker = document.worker();
    // The pipeline is read inside the posted task, which places the read after the requests posted
    // earlier. The record is copied into the result, so the caller holds nothing that belongs to
    // the pipeline.
    QFuture<std::pair<bool, Record>> future = worker->run([worker] {
        auto record = worker->pipeline()->reduceObjects().GetObjectParameters(false);
        return std::pair(worker->pipeline()->ObjectParametersOverridden(), record ? *record : Record());
    });
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that has a result.
    EXPECT_TRUE(zvk::test::WaitUntil([&] { return future.isFinished(); }));
    // Asking an unfinished future for its result would block, so a timeout or a cancelled task
    // gives false and a default record instead.
    return future.isFinished() && !future.isCanceled() ? future.result() : std::pair(false, Record());
}

TEST(ObjectParametersModelTest, TheOverridePostsEveryValueAndEndingItAsksForTheRecordingsOwn)
{
    // Registered before the open below, which refers to the recording by this name.
    zvk::test::AddFakeRecording("objpar.rec", 3);
    DocumentModel document;
    document.filePlayer()->open(QStringLiteral("objpar.rec"));
    ASSERT_TRUE(zvk::test::WaitUntil([&] { return document.filePlayer()->opened(); }));
    document.filePlayer()->setPlaySpeed(0);
    M& model = *document.objectParameters();

    // Has to come before the edits, which would otherwise be dropped.
    model.setOverride(true);
    model.setEmissivity(0.5f);
    model.setReflectedTemp(250.0f);
    model.setDistance(7.5f);
    model.setAtmosphereTemp(260.0f);
    model.setExternalOpticsTemp(270.0f);
    model.setExternalOpticsTransmission(0.7f);
    model.setAtmosphericTransmission(0.6f);
    model.setRelativeHumidity(0.45f);

    // No two edits share a value, so a value posted to the wrong field would show up in the checks
    // below.
    const auto [overridden, record] = WorkerObjectParameters(document);
    EXPECT_TRUE(overridden);
    EXPECT_FLOAT_EQ(record.emissivity, 0.5f);
    EXPECT_FLOAT_EQ(record.reflectedTemp, 250.0f);
    EXPECT_FLOAT_EQ(record.distance, 7.5f);
    EXPECT_FLOAT_EQ(record.atmosphereTemp, 260.0f);
    EXPECT_FLOAT_EQ(record.extOpticsTemp, 270.0f);
    EXPECT_FLOAT_EQ(record.extOpticsTransmission, 0.7f);
    // The user's transmission goes to the estimated field; the record's other transmission field
    // is the one in use.
    EXPECT_FLOAT_EQ(record.estAtmosphericTransmission, 0.6f);
    EXPECT_FLOAT_EQ(record.relativeHumidity, 0.45f);
    // The worker's reports, all delivered before its answer to the token, do not
    // overwrite what the user typed.
    bool synced = false;
    // Connected before the token is sent, so the answer cannot be missed. Comparing with 3 ignores
    // any other token.
    QObject::connect(&document, &DocumentModel::syncTokenOut, &document, [&](qulonglong token) { synced = token == 3; });
    document.syncTokenIn(3);
    ASSERT_TRUE(zvk::test::WaitUntil([&] { return synced; }));
    EXPECT_FLOAT_EQ(model.emissivity(), 0.5f);

    // Ending the override asks the worker for the recording's own values.
    model.setOverride(false);
    // The helper's task runs after the request that ended the override, so the flag must be down
    // by then.
    EXPECT_FALSE(WorkerObjectParameters(document).first);
    // The catalogue outlives this test, so it is emptied to keep the fake recording from later
    // ones.
    zvk::test::FakeCatalogue().clear();
}

}  // namespace
