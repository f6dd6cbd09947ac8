// The root object's global ROI list across documents, and its ROI lookups.

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/WorkerFixture.h"
#include "imageview/GlobalRoiModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/SegmentationModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

// Gives the tests one backend with two opened documents, a and b, whose recordings come from the
// fake catalogue. The catalogue entries must exist before the documents are created, because a
// worker opens the recording in the background.
class BackendRoisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddFakeRecording("/fake/alpha.rec", 2);
        AddFakeRecording("/fake/bravo.rec", 2);
        a = backend.ostrixModel()->createDocument(QStringLiteral("/fake/alpha.rec"));
        b = backend.ostrixModel()->createDocument(QStringLiteral("/fake/bravo.rec"));
        // Opened too: a worker still opening its recording at the end of a test would read
        // the catalogue while TearDown clears it.
        ASSERT_TRUE(WaitUntil([&] {
            return a->rois()->imageRoi() && b->rois()->imageRoi() && a->filePlayer()->opened()
                && b->filePlayer()->opened();
        }));
    }
    void TearDown() override
    {
        // Nothing here may go through a or b, since one test deletes both documents before this
        // runs.
        backend.cleanGlobalRoiListModel();
        FakeCatalogue().clear();
    }

    // "document name / ROI name" of every entry, in list order.
    QStringList Entries()
    {
        QStringList names;
        ObjectListModel* list = backend.globalRoiListModel();
        for (int i = 0; i < list->size(); ++i) {
            auto* entry = static_cast<GlobalRoiModel*>(list->at(i));
            names << entry->documentModel()->name() + "/" + entry->roiName();
        }
        return names;
    }
    RoiModel* Named(DocumentModel* document, const QString& name, RoiModel::ETYPE type = RoiModel::RECT)
    {
        RoiModel* roi = document->rois()->createRoi(type);
        roi->setName(name);
        return roi;
    }

    Backend backend;
    DocumentModel* a = nullptr;
    DocumentModel* b = nullptr;
};

TEST_F(BackendRoisTest, EntriesStaySortedAndEachDocumentUpdatesOnlyItsOwn)
{
    // ROIs are created and documents updated out of order: b first, and spot before area. The list
    // still comes out by document name, then ROI name, with Image leading each document's group.
    Named(b, "zone");
    RoiModel* spot = Named(a, "spot");
    Named(a, "area");
    // The third argument asks for the active ROI to be selected. It is false here, but with
    // nothing selected yet the first update picks one anyway.
    backend.updateGlobalRoiModel(b->rois(), b, false);
    EXPECT_EQ(backend.selectedGlobalRoiModelIndex(), 0) << "the first update selects the active ROI";
    backend.updateGlobalRoiModel(a->rois(), a, false);
    EXPECT_EQ(Entries(), (QStringList{"alpha.rec/Image", "alpha.rec/area", "alpha.rec/spot", "bravo.rec/Image",
                             "bravo.rec/zone"}));

    // A list without one of a's ROIs removes only a's stale entry; b's entries stay.
    a->rois()->removeRoi(spot);
    backend.updateGlobalRoiModel(a->rois(), a, false);
    EXPECT_EQ(Entries(),
        (QStringList{"alpha.rec/Image", "alpha.rec/area", "bravo.rec/Image", "bravo.rec/zone"}));
    b->rois()->setActiveRoi(b->rois()->getByName("zone"));
    // Entry 3 is bravo.rec/zone in the four-entry list, the ROI made active just before this
    // update.
    backend.updateGlobalRoiModel(b->rois(), b, true);
    EXPECT_EQ(backend.selectedGlobalRoiModelIndex(), 3) << "selectActive follows the list's active ROI";

    // Both lookups find the same views; names are unique without regard to case.
    EXPECT_FALSE(backend.isRoiNameUniqueWithinSource("AREA", a, nullptr));
    // b has no ROI of that name, so it is free there. The next line passes the ROI being renamed
    // as the third argument, which leaves it out of the comparison: area may become Area.
    EXPECT_TRUE(backend.isRoiNameUniqueWithinSource("AREA", b, nullptr));
    EXPECT_TRUE(backend.isRoiNameUniqueWithinSource("Area", a, a->rois()->getByName("area")));
    EXPECT_EQ(backend.findModelOfImageryViewFromRoi(a->rois()->imageRoi()), nullptr) << "no view shows it";
    EXPECT_TRUE(backend.findDefaultNameOfImageryViewFromRoi(a->rois()->imageRoi()).isEmpty());
}

TEST_F(BackendRoisTest, ClearingADocumentKeepsItsImageEntryOnlyWhenAsked)
{
    RoiModel* area = Named(a, "area");
    backend.updateGlobalRoiModel(a->rois(), a, false);
    backend.updateGlobalRoiModel(b->rois(), b, false);
    // Makes a ROI active that is about to be deleted, so the clear has to fall back to the image
    // ROI.
    a->rois()->setActiveRoi(area);

    backend.clearRoisForCamera(a, true);
    EXPECT_EQ(Entries(), (QStringList{"alpha.rec/Image", "bravo.rec/Image"}));
    EXPECT_EQ(a->rois()->activeRoi(), a->rois()->imageRoi());
    EXPECT_EQ(backend.selectedGlobalRoiModelIndex(), 0);

    // With false the image entries go as well, so the two calls empty the list and the selection
    // drops to -1.
    backend.clearRoisForCamera(a, false);
    backend.clearRoisForCamera(b, false);
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(backend.selectedGlobalRoiModelIndex(), -1);
}

TEST_F(BackendRoisTest, TheSelectionKeepsItsEntryAndAClosedDocumentLeavesNoEntries)
{
    RoiModel* spot = Named(a, "spot");
    backend.updateGlobalRoiModel(a->rois(), a, false);
    backend.updateGlobalRoiModel(b->rois(), b, false);
    // The list is alpha.rec/Image, alpha.rec/spot, bravo.rec/Image at this point, which puts spot
    // at index 1.
    backend.setSelectedGlobalRoiModelIndexByLocalRoiModel(spot);
    ASSERT_EQ(backend.selectedGlobalRoiModelIndex(), 1);

    // A ROI sorting before the selected one shifts it; the selection moves with it.
    Named(a, "area");
    backend.updateGlobalRoiModel(a->rois(), a, false);
    EXPECT_EQ(Entries(), (QStringList{"alpha.rec/Image", "alpha.rec/area", "alpha.rec/spot", "bravo.rec/Image"}));
    // The index of spot went from 1 to 2. Comparing the entry's ROI shows that the selection
    // follows the object, not the position.
    ASSERT_TRUE(backend.selectedGlobalRoiEntry());
    EXPECT_EQ(backend.selectedGlobalRoiEntry()->roiModel(), spot);

    // Closing a document by the registry alone (no view cleans up) takes its entries away.
    backend.ostrixModel()->deleteDocument(a);
    EXPECT_EQ(Entries(), (QStringList{"bravo.rec/Image"}));
    ASSERT_TRUE(backend.selectedGlobalRoiEntry());
    // The selected entry went with its document, and the selection passes to one that remains.
    EXPECT_EQ(backend.selectedGlobalRoiEntry()->roiModel(), b->rois()->imageRoi());
    backend.ostrixModel()->deleteDocument(b);
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(backend.selectedGlobalRoiModelIndex(), -1);
    // Delivers the pending deletions while the backend still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BackendRoisTest, CleaningIsothermsRemovesThemAndSwitchesSegmentationOff)
{
    a->rois()->createIsothermRoi(QString(), RoiModel::ISO_ABOVE, 100.0, 200.0, true, 1, QColor());
    // An ordinary ROI that must survive: with the image ROI it makes the final count of 2.
    Named(a, "area");
    a->segmentation()->setEnabled(true);
    backend.cleanIsothermsAndSegmentation(a);
    // A null document is accepted and changes nothing here.
    backend.cleanIsothermsAndSegmentation(nullptr);
    EXPECT_FALSE(a->segmentation()->enabled());
    for (int i = 0; i < a->rois()->count(); ++i)
        EXPECT_NE(a->rois()->roiAt(i)->type(), RoiModel::ISOTHERM);
    EXPECT_EQ(a->rois()->count(), 2);
}

}  // namespace
}  // namespace zvk::test
