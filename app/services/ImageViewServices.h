#pragma once
/// \file
/// Stand-in for the image view and ROI interaction subsystem: the view model classes the
/// shell names, registers and holds. None of them draws or measures anything until that
/// subsystem exists. The ROI model, the palette list and the image items are real and come
/// from imageview/.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QValidator>

#include "imageview/ColorPickerPopupModel.h"
#include "imageview/GlobalRoiModel.h"
#include "imageview/IsothermsModel.h"
#include "imageview/PaletteListModel.h"
#include "imageview/RoiFamilySelectorsModel.h"
#include "imageview/RoiModel.h"

class DocumentModel;
class ObjectListModel;
class RoiImageView;

class RecordDestinationsModel : public QObject {
    Q_OBJECT
public:
    explicit RecordDestinationsModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};

/// The IRIG time range check. Until the image view exists it accepts nothing, so a
/// field bound to it cannot pass off an unchecked time.
class IrigRangeValidator : public QValidator {
    Q_OBJECT
public:
    explicit IrigRangeValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString&, int&) const override { return Invalid; }
    static void declareQML();
};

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

/// Sorts palette names into categories.
struct PaletteHelper {
    /// Fills `categories` from the palette names; with no palettes there is no category.
    static void buildCategories(ObjectListModel* categories, const QStringList& names);
    /// The category names in list order (none while there are no categories).
    static QStringList buildCategoryStringList(ObjectListModel* categories);
};

/// The recently used palettes ("recentlyUsedPalettes" in the settings).
class PaletteRecentlyUsedModel : public QObject {
    Q_OBJECT
public:
    explicit PaletteRecentlyUsedModel(QObject* parent = nullptr) : QObject(parent) {}
    /// Nothing is recorded until a palette can be chosen, so the stored list is left as it is.
    Q_INVOKABLE void saveToAppSettings() {}
};
