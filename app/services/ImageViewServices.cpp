/*
 * Binds a bad-pixel picker model to one image view at a time and registers it, like the isotherms
 * model, for QML. The picker's on/off state lives in the view, so the getter and setter pass
 * straight through to it. The view's signals come back as this model's change signal or as a
 * toggle request, which ends in a log line.
 */
#include "ImageViewServices.h"

#include "document/DocumentModel.h"
#include "imageview/RoiImageView.h"
#include "zvk/Log.h"

#include <QtQml/qqml.h>

namespace {
constexpr const char* kUri = "com.vyra";
}

void IsothermsModel::declareQML()
{
    qmlRegisterType<IsothermsModel>(kUri, 1, 0, "IsothermsModel");
}

void UserBadPixelPickerModel::declareQML()
{
    qmlRegisterType<UserBadPixelPickerModel>(kUri, 1, 0, "UserBadPixelPickerModel");
}

RoiImageView* UserBadPixelPickerModel::roiImageView() const
{
    // The guard holds a plain QObject, so the header needs only a forward declaration. The
    // downcast holds because the setter, which takes a RoiImageView, is the only writer of
    // `m_view`.
    return static_cast<RoiImageView*>(m_view.data());
}

DocumentModel* UserBadPixelPickerModel::documentModel() const
{
    return static_cast<DocumentModel*>(m_document.data());
}

void UserBadPixelPickerModel::setRoiImageView(RoiImageView* view)
{
    if (m_view == view)
        return;
    // Read before the swap, because `enabled()` looks through `m_view` and would answer for the
    // new view afterwards.
    const bool wasEnabled = enabled();
    // Drops every connection from the old view to this model; otherwise its picker would still
    // reach `toggleAtCursor`.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view) {
        connect(view, &RoiImageView::badPixelToggle, this, &UserBadPixelPickerModel::toggleAtCursor);
        connect(view, &RoiImageView::badPixelPickerEnabledChanged, this, &UserBadPixelPickerModel::enabledChanged);
    }
    emit roiImageViewChanged();
    // Replacing a view whose picker is on with null goes from true to false and emits; swapping
    // two views that are both off does not.
    if (enabled() != wasEnabled)
        emit enabledChanged();
}

void UserBadPixelPickerModel::setDocumentModel(DocumentModel* document)
{
    if (m_document == document)
        return;
    m_document = document;
    emit documentModelChanged();
}

bool UserBadPixelPickerModel::enabled() const
{
    const RoiImageView* view = roiImageView();
    return view && view->badPixelPickerEnabled();
}

void UserBadPixelPickerModel::setEnabled(bool enabled)
{
    // Nothing is emitted here: the view's own change signal is connected to `enabledChanged`.
    if (RoiImageView* view = roiImageView())
        view->setBadPixelPickerEnabled(enabled);
}

void UserBadPixelPickerModel::toggleAtCursor()
{
    const RoiImageView* view = roiImageView();
    if (!view)
        return;
    const QPoint pixel = view->badPixelCursor();
    bool marked = false;
    for (const RoiImageView::BadPixelInfo& info : view->badPixels())
        marked = marked || (info.x == pixel.x() && info.y == pixel.y());
    zvk::logger().WriteLine(QStringLiteral("User bad-pixel correction is not available yet: pixel (%1, %2) stays %3")
                                .arg(pixel.x())
                                .arg(pixel.y())
                                .arg(marked ? QStringLiteral("marked") : QStringLiteral("unmarked"))
                                .toStdString());
}

#include "moc_ImageViewServices.cpp"
