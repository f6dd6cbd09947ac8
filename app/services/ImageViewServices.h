#pragma once
/// \file
/// Stand-in for the image view and ROI interaction subsystem: the ROI, palette and view
/// model classes the shell names, registers and holds. None of them draws or measures
/// anything until that subsystem exists.

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QValidator>

class DocumentModel;
class ObjectListModel;

/// One ROI of a document.
class RoiModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(int type READ type CONSTANT)
public:
    enum ETYPE {
        RECT = 0, ELLIPSE = 1, LINE = 2, CURSOR = 3, MULTI_LINE = 4, POLYGON = 5, FREEHAND = 6,
        ISOTHERM = 7, MEASUREMENT_CURSOR = 8, SQUARE = 9, CIRCLE = 10, CROSSHAIR = 11, IMAGE = 100,
    };
    Q_ENUM(ETYPE)
    explicit RoiModel(QObject* parent = nullptr) : QObject(parent) {}
    QString name() const { return {}; }
    int type() const { return IMAGE; }
    /// False for line ROIs, true for every other type.
    bool isFilled() const { return type() != LINE && type() != MULTI_LINE; }

signals:
    void nameChanged();
    void statsChanged();
    void removed();
};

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

/// The painted image item. It paints nothing until the image view exists.
class RoiImageView : public QQuickItem {
    Q_OBJECT
public:
    enum EMODE {
        EDIT = 0, ADD_RECT = 1, ADD_ELLIPSE = 2, ADD_LINE = 3, ADD_CURSOR = 4, ADD_MULTI_LINE = 5,
        ADD_POLYGON = 6, ADD_FREEHAND = 7, ADD_MEASUREMENT_CURSOR = 8, ADD_SQUARE = 9, ADD_CIRCLE = 10,
        ADD_CROSSHAIR = 11, ADD_REMOVE_POINT = 12, ROTATE = 13, SELECT = 14,
    };
    Q_ENUM(EMODE)
    explicit RoiImageView(QQuickItem* parent = nullptr) : QQuickItem(parent) {}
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

/// The palette list of the registry. It holds no palette until palettes exist.
class PaletteListModel : public QObject {
    Q_OBJECT
public:
    explicit PaletteListModel(QObject* parent = nullptr) : QObject(parent) {}
    QStringList paletteNames() const { return {}; }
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
