// The calibration following a document: its measurement ROIs, their names, the chosen ROI,
// and a grab that starts only for live documents.

#include "usercal/UserCalibrationMeasurementModel.h"
#include "usercal/UserCalibrationModel.h"
#include "usercal/UserCalibrationRowModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Model = UserCalibrationModel;

TEST(UserCalibrationRois, ListsTheMeasurementRoisAndKeepsTheChoiceOnTheList)
{
    DocumentModel document;
    RoiListModel* list = document.rois();
    // A document without a source has no whole-image ROI: entry 0, never listed, stands
    // for it.
    list->createRoi(RoiModel::RECT);
    RoiModel* isotherm = list->createIsothermRoi(QString(), RoiModel::ISO_ABOVE, 0, 10, true, 0, QColor());
    ASSERT_EQ(list->rois()->indexOf(isotherm), 1);
    Model model;
    QSignalSpy indexSpy(&model, &Model::roiIndexChanged);
    model.setDocument(&document);
    EXPECT_EQ(model.rois()->size(), 0);  // the whole image and isotherms are no regions
    EXPECT_EQ(model.roiIndex(), -1);
    EXPECT_EQ(indexSpy.count(), 0);

    RoiModel* a = list->createRoi(RoiModel::RECT);
    EXPECT_EQ(model.rois()->size(), 1);
    EXPECT_EQ(model.roiIndex(), 0);
    EXPECT_EQ(indexSpy.count(), 1);
    RoiModel* b = list->createRoi(RoiModel::RECT);
    RoiModel* c = list->createRoi(RoiModel::RECT);
    EXPECT_EQ(model.roiNames(), QStringList({a->name(), b->name(), c->name()}));

    QSignalSpy namesSpy(&model, &Model::roiNamesChanged);
    b->setName(QStringLiteral("Blackbody"));
    EXPECT_EQ(namesSpy.count(), 1);
    EXPECT_EQ(model.roiNames().at(1), QStringLiteral("Blackbody"));

    // Indexes off the list are refused, -1 (none) is allowed.
    model.setRoiIndex(2);
    for (int refused : {3, -2, 100})
        model.setRoiIndex(refused);
    EXPECT_EQ(model.roiIndex(), 2);
    // Deleting ROIs below the choice brings it back onto the list.
    list->removeRoi(c);
    EXPECT_EQ(model.roiIndex(), 1);
    list->removeRoi(b);
    EXPECT_EQ(model.roiIndex(), 0);
    list->removeRoi(a);
    EXPECT_EQ(model.roiIndex(), -1);

    // Leaving the document empties the list without touching its ROIs or the names.
    RoiModel* kept = list->createRoi(RoiModel::RECT);
    model.setDocument(nullptr);
    EXPECT_EQ(model.rois()->size(), 0);
    EXPECT_EQ(model.roiNames(), QStringList({kept->name()}));
    EXPECT_EQ(model.roiIndex(), 0);
    EXPECT_EQ(list->rois()->indexOf(kept), 2);
    const QStringList names = model.roiNames();
    kept->setName(QStringLiteral("after"));  // no longer followed
    EXPECT_EQ(model.roiNames(), names);
}

TEST(UserCalibrationRois, AGrabStartsOnlyForALiveDocumentAndStopsAlways)
{
    DocumentModel recording;
    ASSERT_FALSE(recording.isLive());
    Model model;
    model.create(2);
    std::unique_ptr<UserCalibrationRowModel> row(model.createRow());
    QSignalSpy grabSpy(&model, &Model::dataIsBeingGrabbedForARowChanged);
    model.startGrabbingDataForRow(row.get(), false);
    EXPECT_EQ(grabSpy.count(), 0);
    model.setDocument(&recording);
    model.startGrabbingDataForRow(row.get(), false);
    EXPECT_FALSE(model.dataIsBeingGrabbedForARow());
    EXPECT_EQ(grabSpy.count(), 0);
    EXPECT_FALSE(row->measurementAt(0)->enabled());
    model.stopGrabbingData();
    EXPECT_EQ(grabSpy.count(), 1);
    EXPECT_FALSE(model.dataIsBeingGrabbedForARow());
}

}  // namespace
