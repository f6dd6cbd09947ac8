// The measures of where a module's popup lies, which the imagery view's and the plots' popup
// modes share.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class Backend;
class Frame;
class Module;
class QObject;
class QQuickItem;
class QQuickWindow;

namespace harness {

/// The popup's rectangle in window coordinates; empty for a null popup.
QRectF popupArea(QObject* popup);
/// The shortest distance between the two rectangles; 0 where they touch or overlap.
double gapBetween(const QRectF& a, const QRectF& b);
/// Whether the frame offers a side for popups.
bool frameHasRoom(Frame* frame);
/// Whether `area` lies outside `module` on a side its frame offers, next to that side; on the
/// right or left, a popup wider than the room there may stand against `shown`'s edge.
bool outsideOnOfferedSide(const QRectF& area, const QRectF& module, Frame* frame, const QRectF& shown);
/// The frame's item around the module's container, its header with it.
QQuickItem* frameItemOf(Module* module);
/// Whether a popup of `size` fits beside the module's frame on a side it offers, inside the
/// window's area between its header and footer.
bool fitsASide(QQuickWindow* window, Module* module, const QSizeF& size);
/// While a popup is open the tab's other frames are dimmed, and nothing else: neither the
/// module's own frame nor the window around the frames (checked).
void checkDimming(QQuickWindow* window, Module* module, const QString& what);
/// The module moved into frame `index` of its tab with the frame's "Move To Another Frame"
/// button and the target's "Place In This Frame": true once its view shows there.
bool moveViewToFrame(QQuickWindow* window, Backend* backend, Module* module, int index);

} // namespace harness
