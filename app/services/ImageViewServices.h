#pragma once
/// \file
/// Stand-in for what the image view still lacks from user correction: the bad-pixel picker
/// of an imagery view. Every other class of the image view is real and comes from
/// imageview/; their headers are gathered here for the shell.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "imageview/ColorPickerPopupModel.h"
#include "imageview/GlobalRoiModel.h"
#include "imageview/IrigRangeValidator.h"
#include "imageview/IsothermsModel.h"
#include "imageview/PaletteCategory.h"
#include "document/models/PaletteListModel.h"
#include "imageview/PaletteRecentlyUsedModel.h"
#include "imageview/RecordDestinationsModel.h"
#include "imageview/RoiFamilySelectorsModel.h"
#include "document/models/RoiModel.h"

class DocumentModel;
class ObjectListModel;
class RoiImageView;

/// The user bad-pixel picker of an imagery view. `enabled` mirrors the view's picker mode
/// both ways; Space in the picker (`badPixelToggle`) asks for the mark of the pixel under the
/// picker cursor to be toggled. Until user correction exists there is no worker request to
/// carry that toggle, so it is logged and nothing is marked. GUI thread only.
class UserBadPixelPickerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(RoiImageView* roiImageView READ roiImageView WRITE setRoiImageView NOTIFY roiImageViewChanged)
    Q_PROPERTY(DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    explicit UserBadPixelPickerModel(QObject* parent = nullptr) : QObject(parent) {}
    RoiImageView* roiImageView() const;
    void setRoiImageView(RoiImageView* view);
    DocumentModel* documentModel() const;
    void setDocumentModel(DocumentModel* document);
    /// The view's picker mode; false without a view.
    bool enabled() const;
    /// Switches the view's picker mode; nothing without a view.
    void setEnabled(bool enabled);
    static void declareQML();

signals:
    void roiImageViewChanged();
    void documentModelChanged();
    void enabledChanged();

private:
    void toggleAtCursor();

    // Either may be destroyed first; the guards forget them then.
    QPointer<QObject> m_view;
    QPointer<QObject> m_document;
};
