#pragma once
/// \file
/// Stand-in for the image view and ROI interaction subsystem: the view model classes the
/// shell names, registers and holds. None of them draws or measures anything until that
/// subsystem exists. The ROI model, the palette list and the image items are real and come
/// from imageview/.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QValidator>

#include "imageview/PaletteListModel.h"
#include "imageview/RoiModel.h"

class DocumentModel;
class ObjectListModel;

/// An entry of the global ROI list: one ROI of one document.
class GlobalRoiModel : public QObject {
    Q_OBJECT
public:
    explicit GlobalRoiModel(RoiModel* roi = nullptr, DocumentModel* document = nullptr, QObject* parent = nullptr)
        : QObject(parent), m_roi(roi), m_document(document)
    {
    }
    RoiModel* roiModel() const { return m_roi; }
    DocumentModel* documentModel() const { return m_document; }
    void cleanForRemoval()
    {
        m_roi = nullptr;
        m_document = nullptr;
    }

private:
    RoiModel* m_roi;
    DocumentModel* m_document;
};

class ColorPickerPopupModel : public QObject {
    Q_OBJECT
public:
    explicit ColorPickerPopupModel(QObject* parent = nullptr) : QObject(parent) {}
};

class IsothermsModel : public QObject {
    Q_OBJECT
public:
    explicit IsothermsModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};

/// The selected shape per ROI family.
class RoiFamilySelectorsModel : public QObject {
    Q_OBJECT
public:
    explicit RoiFamilySelectorsModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};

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
