/*
 * Runs an editing session as a small state machine: Off, Starting while the worker lists the bad
 * pixels, Picking while the user toggles them, and Restoring while a discard is under way. Record
 * changes are posted to the document, while the view's overlay is changed directly on the GUI
 * thread. Edits reach the records as they are made, so accepting just ends the session and
 * discarding needs the undo data gathered at the start. The view holds the on/off mode, and its
 * change signal leads back here to tell listeners.
 */
#include "UserBadPixelPickerModel.h"

#include "BadPixelRecords.h"
#include "document/DocumentModel.h"
#include "imageview/RoiImageView.h"
#include "toolkit/InvokeEvent.h"

#include <QtQml/qqml.h>

#include <algorithm>
#include <memory>
#include <vector>

UserBadPixelPickerModel::UserBadPixelPickerModel(QObject* parent) : QObject(parent) {}

UserBadPixelPickerModel::~UserBadPixelPickerModel() = default;

void UserBadPixelPickerModel::declareQML()
{
    qmlRegisterType<UserBadPixelPickerModel>("com.vyra", 1, 0, "UserBadPixelPickerModel");
}

DocumentModel* UserBadPixelPickerModel::documentModel() const
{
    return m_document.data();
}

void UserBadPixelPickerModel::setDocumentModel(DocumentModel* document)
{
    if (m_document == document)
        return;
    // Removes the destroyed handler from the previous document too, so its end can no longer
    // finish a session here.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    // A worker that goes with its document drops the requests still queued, so no
    // continuation would end a start or a discard under way.
    if (document)
        connect(document, &QObject::destroyed, this, [this] {
            if (m_state == EState::Starting || m_state == EState::Restoring)
                finish();
        });
    emit documentModelChanged();
}

RoiImageView* UserBadPixelPickerModel::roiImageView() const
{
    return m_view.data();
}

void UserBadPixelPickerModel::setRoiImageView(RoiImageView* view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view) {
        connect(view, &RoiImageView::badPixelToggle, this, &UserBadPixelPickerModel::badPixelToggleRoiImageView);
        connect(view, &RoiImageView::badPixelPickerEnabledChanged, this, &UserBadPixelPickerModel::viewPickerChanged);
    }
    emit roiImageViewChanged();
    // enabled() is read from the view, so another view can change its value.
    emit enabledChanged();
}

bool UserBadPixelPickerModel::enabled() const
{
    return m_view && m_view->badPixelPickerEnabled();
}

void UserBadPixelPickerModel::setEnabled(bool enabled)
{
    // While Starting, the view's mode is still off: a request for false ends here, and a second
    // request for true is stopped by the state check below.
    if (!m_document || !m_view || enabled == this->enabled())
        return;
    if (!enabled) {
        accept();
        return;
    }
    if (m_state != EState::Off)
        return;
    m_state = EState::Starting;
    m_presets = usercal::BadPixelPresets(m_document->activePreset(), m_document->availablePresets());
    // A new undo object for each session; requests of an earlier one keep their own through their
    // shared pointer.
    m_undo = std::make_shared<usercal::SBadPixelUndo>();
    // Filled on the worker thread before the future finishes, read here only after.
    auto listed = std::make_shared<std::vector<usercal::SBadPixelListed>>();
    auto future = m_document->EditRecords(
        [presets = m_presets, undo = m_undo, listed](zvk::reduce::CReduceObjectArray& records) {
            *listed = usercal::BeginBadPixelEdit(records, presets, *undo);
            markHandedOver(listed.get());
        },
        true);
    future.then(this, [this, listed] {
        markTakenOver(listed.get());
        // The state has left Starting if finish() ran meanwhile, for instance because the document
        // was destroyed; picker mode must not come on then.
        if (m_state != EState::Starting)
            return;
        QList<RoiImageView::BadPixelInfo> pixels;
        pixels.reserve(static_cast<qsizetype>(listed->size()));
        for (const usercal::SBadPixelListed& p : *listed)
            pixels.append({p.x, p.y, p.partial});
        // The view may have been destroyed while the worker was listing; finish() then returns to
        // Off and drops the undo data.
        if (!m_view) {
            finish();
            return;
        }
        // The state and the pixels are in place before the mode goes on, so listeners find a
        // session that accepts toggles and a filled overlay.
        m_state = EState::Picking;
        m_view->setBadPixels(pixels);
        m_view->setBadPixelPickerEnabled(true);  // reaches viewPickerChanged
    });
}

// A press has three outcomes. A pixel not listed is added as bad; a listed one with its flag set,
// as `partial` gave it, loses the flag and is set bad; a listed one without the flag is removed
// and set good. At (12, 7), a flagged pixel thus takes two presses to become good, an unflagged
// one a single press.
void UserBadPixelPickerModel::badPixelToggleRoiImageView()
{
    if (!m_document || !m_view || m_state != EState::Picking)
        return;
    const QPoint cursor = m_view->badPixelCursor();
    QList<RoiImageView::BadPixelInfo> pixels = m_view->badPixels();
    bool bad = true;
    const auto it = std::find_if(pixels.begin(), pixels.end(), [&](const RoiImageView::BadPixelInfo& p) {
        return p.x == cursor.x() && p.y == cursor.y();
    });
    if (it == pixels.end()) {
        pixels.append({cursor.x(), cursor.y(), false});
    } else if (it->flag) {
        it->flag = false;
    } else {
        pixels.erase(it);
        bad = false;
    }
    // The overlay follows the key at once; the worker catches up in order.
    m_view->setBadPixels(pixels);
    // The request carries the coordinates and the wanted state by value, so later cursor moves or
    // presses don't alter it.
    m_document->EditRecords(
        [presets = m_presets, x = cursor.x(), y = cursor.y(), bad](zvk::reduce::CReduceObjectArray& records) {
            usercal::ToggleBadPixel(records, presets, x, y, bad);
        },
        false);
}

void UserBadPixelPickerModel::accept()
{
    // Starting and Restoring are ended by their own continuations; finishing here would drop the
    // session while its request is still under way.
    if (m_state == EState::Starting || m_state == EState::Restoring)
        return;
    finish();
}

void UserBadPixelPickerModel::discard()
{
    if (!m_document || m_state != EState::Picking)
        return;
    // Leaving Picking at once blocks further toggles and a second discard. Toggles already posted
    // run before the restore, which therefore undoes them as well.
    m_state = EState::Restoring;
    auto future = m_document->EditRecords(
        [presets = m_presets, undo = m_undo](zvk::reduce::CReduceObjectArray& records) {
            usercal::RestoreBadPixelRecords(records, presets, *undo);
        },
        true);
    future.then(this, [this] {
        if (m_state == EState::Restoring)
            finish();
    });
}

void UserBadPixelPickerModel::finish()
{
    // Off is set first because switching the view's mode calls viewPickerChanged(), which must not
    // take this for the view leaving by itself. Either branch ends in enabledChanged, directly or
    // through that slot.
    m_state = EState::Off;
    m_undo.reset();
    m_presets.clear();
    if (m_view && m_view->badPixelPickerEnabled())
        m_view->setBadPixelPickerEnabled(false);  // reaches viewPickerChanged
    else
        emit enabledChanged();
}

void UserBadPixelPickerModel::viewPickerChanged()
{
    // The view may leave picker mode by itself (another editor took over): that keeps the
    // changes, as accepting does.
    if (!m_view->badPixelPickerEnabled() && m_state == EState::Picking) {
        // Cleans up without finish(), since the view is already out of picker mode and the signal
        // follows below.
        m_state = EState::Off;
        m_undo.reset();
        m_presets.clear();
    }
    emit enabledChanged();
}

#include "moc_UserBadPixelPickerModel.cpp"
