// The checks of the "texts" mode that read a text item's bounds, shared with the other modes
// at the window's smallest size.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class Backend;
class Module;
class QObject;
class QQuickItem;
class QQuickWindow;

namespace harness {

/// The popup item that holds `item`; null when it lies in no popup.
QQuickItem* popupOf(QQuickItem* item);
/// The shown item named `name` anywhere in the window, once it shows; null when it does not.
QQuickItem* waitNamed(QQuickWindow* window, const QString& name, int timeoutMs = 5000);
/// The first shown item under `root` whose text is `text`, once it shows.
QQuickItem* waitText(QQuickItem* root, const QString& text, int timeoutMs = 5000);
/// The shown items under `root` with a text (the entries of a popup); with `drawnOnly`, none
/// under an item that is wholly transparent either.
QList<QQuickItem*> textsUnder(QQuickItem* root, bool drawnOnly = false);
/// "left, top to right, bottom" of a rectangle, for a failure's message.
QString rectText(const QRectF& r);
/// Where the text item draws its text, in window coordinates: its content placed inside its
/// padding by its alignment.
QRectF drawnRect(QQuickItem* text);
/// Why the text item does not read whole inside `area` (empty when it does): elided, wider
/// than its width (taller than its height when it wraps), or out of the part of `area` that
/// the items above it that clip leave shown.
QString cutOf(QQuickItem* text, const QRectF& area);
/// Every shown text under `root` reads whole inside `area` (the window by default).
void checkTextsWhole(QQuickWindow* window, QQuickItem* root, const QString& where, QRectF area = QRectF());
/// Why the text its combo box shows does not read whole (empty when it does): wider than the
/// box's text, or past the arrow or the window.
QString shownChoiceCutOf(QQuickWindow* window, QQuickItem* box);
/// The shown tool tip that reads `text`; null while none does.
QObject* shownToolTipReading(QQuickWindow* window, const QString& text);
/// Why the box's choice cannot be read (empty when it can): whole in the box, or cut with an
/// ellipsis at its end and read whole in the tool tip over the box (the pointer is moved over
/// the box and away).
QString unreadableChoiceOf(QQuickWindow* window, QQuickItem* box);
/// Each entry of the combo box, chosen in turn with the arrow keys as a user walks through
/// it, reads whole in the box; and each row of its open list reads whole across the list,
/// scrolled through to its end (the open list saved to `shot`).
void checkComboEntriesWhole(QQuickWindow* window, QQuickItem* box, const QString& what, const QString& shot);
/// Places the module the tabs offer in the top right quadrant: its loaded view.
QQuickItem* placeTopRight(QQuickWindow* window, Backend* backend, Module* module);

} // namespace harness
