// The usercal modes' way to the live sample's correction and calibration popup and the
// windows it opens.
#pragma once

#include <QString>

class Backend;
class DocumentModel;
class ImageryViewModule;
class QQuickItem;
class QQuickWindow;
class RoiImageView;

namespace harness {

/// The sample paused at its first frame (`pausedAtFirstFrame`) and made live with the camera
/// layer's stand-in: the painted image view, or null (the program then told to quit) when the
/// sample does not open.
RoiImageView* liveSample(QQuickWindow* window, Backend* backend, DocumentModel*& document, QQuickItem*& moduleView);
/// What a camera layer would give the document: a second preset and a correction record per
/// preset, pixel (100, 100) bad in both and (200, 150) in preset 0 only.
bool giveTwoPresetsWithBadPixels(DocumentModel* document);
/// The visible item named or labelled `name` in the window, waited for; null when none shows.
QQuickItem* shownIn(QQuickWindow* window, const QString& name);
/// The imagery view's correction and calibration popup opened with its bar button: true
/// once it is open.
bool openCorrectionPopup(QQuickWindow* window, QQuickItem* moduleView);
/// The calibration window that the popup's "Perform New Calibration..." shows, once its
/// configuration item has loaded; null when it does not show.
QQuickWindow* openCalibrationWindow(QQuickWindow* window, ImageryViewModule* module, QQuickItem* moduleView);

} // namespace harness
