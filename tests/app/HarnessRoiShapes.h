// The ROI properties modes' ways into the dialog, and its check of the layout over every kind of ROI.
#pragma once

#include <QString>

class DocumentModel;
class QObject;
class QQuickWindow;
class RoiImageView;
class RoiModel;

namespace harness {

/// The open ROI Properties once it has faded in for `roi` (a failed check and null when not).
QObject* openedFor(QQuickWindow* window, RoiModel* roi);

/// Picks `roi` in the ROI tool bar's list of ROIs, as a user does; false when it cannot.
bool pickInRoiList(QQuickWindow* window, RoiModel* roi);

/// ROI Properties opened with the ROI tool bar's button for the whole-image ROI and every
/// isotherm of `document` (picked in the tool bar's ROI list), then for a ROI of each shape the
/// tool bar's shapes popup draws, each drawn with the mouse in `view`: the dialog is 800 wide
/// and every part of it that shows, its palette strip and the emissivity row's information
/// icon and switch too, lies inside it (a grab of each in `folder`). Cancel closes it each time.
void checkRoiPropertiesFitEveryRoi(QQuickWindow* window, RoiImageView* view, DocumentModel* document,
    const QString& folder);

} // namespace harness
