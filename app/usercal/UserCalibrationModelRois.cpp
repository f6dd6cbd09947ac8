// The calibration model's link to a document: its measurement ROIs and the state of a
// grab of counts for a working row.

#include "UserCalibrationModel.h"

#include "FovCalculatorModel.h"
#include "UserCalibrationMeasurementModel.h"
#include "UserCalibrationRowModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"

#include <algorithm>

// Null while no document is attached.
DocumentModel* UserCalibrationModel::document() const
{
    return m_document;
}

bool UserCalibrationModel::dataIsBeingGrabbedForARow() const
{
    return !m_grabbedRow.isNull();
}

// Moves the model to another document, or to none. The old document's signals are cut while
// m_document still points to it, and documentChanged comes last, so listeners find the new state
// in place.
void UserCalibrationModel::setDocument(DocumentModel* document)
{
    if (m_document == document)
        return;
    if (m_document) {
        disconnect(m_document->rois()->rois(), &ObjectListModel::sizeChanged, this,
                   &UserCalibrationModel::sizeChangedRois);
    }
    // Removes every connection from the ROI to this model, whichever signal it was made for.
    for (QObject* roi : m_rois->toList<QObject>())
        disconnect(roi, nullptr, this, nullptr);
    m_rois->detachAll();
    m_document = document;
    if (document) {
        connect(document->rois()->rois(), &ObjectListModel::sizeChanged, this, &UserCalibrationModel::sizeChangedRois);
        sizeChangedRois();
    }
    m_fovCalculator->configureWithDocModel(document);
    emit documentChanged();
}

// Rebuilds the ROI list and its names from the document.
void UserCalibrationModel::sizeChangedRois()
{
    // Without this, a ROI that stays in the list would be connected a second time, and one rename
    // would run nameChangedRoi twice.
    for (QObject* roi : m_rois->toList<QObject>())
        disconnect(roi, nullptr, this, nullptr);
    m_rois->detachAll();
    m_roiNames.clear();
    if (m_document) {
        ObjectListModel* list = m_document->rois()->rois();
        // Entry 0 is the whole image, never a measurement region.
        for (int i = 1; i < list->size(); ++i) {
            auto* roi = static_cast<RoiModel*>(list->at(i));
            // Skipped isotherms make positions here differ from the document's: for whole image,
            // box, isotherm, spot, the spot is entry 3 there and index 1 here.
            if (!roi || roi->type() == RoiModel::ISOTHERM)
                continue;
            connect(roi, &RoiModel::nameChanged, this, &UserCalibrationModel::nameChangedRoi);
            m_rois->append(roi);
            m_roiNames.append(roi->name());
        }
    }
    // An empty list is handled apart because std::clamp needs its low bound not above its high
    // one. With index 4 and three ROIs left the result is 2; an index of -1 becomes 0 once a ROI
    // exists.
    const int count = m_rois->size();
    // The chosen index stays within the list: an index left past its end by removed ROIs
    // would name no ROI.
    const int index = count == 0 ? -1 : std::clamp(m_roiIndex, 0, count - 1);
    emit roiNamesChanged();
    if (index != m_roiIndex) {
        m_roiIndex = index;
        emit roiIndexChanged();
    }
}

void UserCalibrationModel::nameChangedRoi()
{
    // All names are rebuilt in m_rois order, so name i keeps matching ROI i.
    m_roiNames.clear();
    for (QObject* roi : m_rois->toList<QObject>())
        m_roiNames.append(static_cast<RoiModel*>(roi)->name());
    emit roiNamesChanged();
}

void UserCalibrationModel::setRoiIndex(int index)
{
    // -1 is accepted and means no ROI is chosen.
    if (index == m_roiIndex || index < -1 || index >= m_rois->size())
        return;
    m_roiIndex = index;
    emit roiIndexChanged();
}

// Needs a live document. When editing, the row's enabled flags are left as the user set them.
void UserCalibrationModel::startGrabbingDataForRow(UserCalibrationRowModel* row, bool edit)
{
    if (!m_document || !m_document->isLive())
        return;
    if (!edit && row) {
        const int presets = m_document->availablePresets();
        for (int i = 0; i < row->measurements()->size(); ++i) {
            UserCalibrationMeasurementModel* m = row->measurementAt(i);
            // The range is tested before the shift, as a negative shift is undefined. With presets
            // equal to 5, pages 0 and 2 are enabled; other measurements keep their state.
            if (m->pageIndex() >= 0 && m->pageIndex() < kNumPresets && (presets & (1 << m->pageIndex())))
                m->setEnabled(true);
        }
    }
    m_grabbedRow = row;
    emit dataIsBeingGrabbedForARowChanged();
    m_grabTimer.start();
    // Called directly so that the first pass does not wait for the timer interval.
    timeoutGrabTimer();
}

void UserCalibrationModel::stopGrabbingData()
{
    // The timer stops before the row is dropped, so no later tick finds the row missing.
    m_grabTimer.stop();
    m_grabbedRow = nullptr;
    emit dataIsBeingGrabbedForARowChanged();
}
