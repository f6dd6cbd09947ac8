#pragma once
/// \file
/// `GlobalRoiModel`: one entry of the application's list of the ROIs of every open
/// document, with the colour picker its dialogs use. The entry does not watch its ROI or
/// document: whoever owns it cleans it (`cleanForRemoval`) before either goes. The
/// pointers are guarded all the same, so an owner that misses a removal leaves an entry
/// without a ROI rather than one that reads freed memory.

#include <QObject>
#include <QPointer>
#include <QString>

#include "ColorPickerPopupModel.h"
#include "document/models/RoiModel.h"

class DocumentModel;

class GlobalRoiModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(RoiModel* roiModel READ roiModel WRITE setRoiModel NOTIFY roiModelChanged)
    Q_PROPERTY(QString roiName READ roiName WRITE setRoiName NOTIFY roiNameChanged)
    Q_PROPERTY(RoiModel::ETYPE roiType READ roiType NOTIFY roiTypeChanged)
    Q_PROPERTY(DocumentModel* documentModel READ documentModel NOTIFY documentModelChanged)
    Q_PROPERTY(ColorPickerPopupModel* colorPickerPopupModel READ colorPickerPopupModel
            NOTIFY colorPickerPopupModelChanged)

public:
    /// For the type registration: no ROI, no document.
    explicit GlobalRoiModel(QObject* parent = nullptr);
    GlobalRoiModel(RoiModel* roi, DocumentModel* document, QObject* parent);

    RoiModel* roiModel() const { return m_roi; }
    /// Stores the pointer; no signal.
    void setRoiModel(RoiModel* roi) { m_roi = roi; }
    QString roiName() const;
    /// Asks the ROI to take `name` (it may refuse) and then always announces the name, so
    /// that a view reads what the ROI is really called.
    void setRoiName(const QString& name);
    RoiModel::ETYPE roiType() const;
    DocumentModel* documentModel() const;
    ColorPickerPopupModel* colorPickerPopupModel() { return &m_colorPicker; }

    /// Entries group by document name, each document's "Image" ROI first, then by ROI
    /// name (UTF-16 code units, case-sensitive); only the sign counts.
    int compareTo(const GlobalRoiModel* other) const;
    /// Forgets the ROI and the document before the list removes the entry.
    void cleanForRemoval();

    Q_INVOKABLE void loadOnlyImageRoiColorIntoColorPicker();
    Q_INVOKABLE void loadDrawnRoiColorsIntoColorPicker();
    Q_INVOKABLE void loadDefaultColorsIntoColorPicker();

signals:
    // Only `roiNameChanged` is emitted: the ROI, document and picker never change.
    void roiModelChanged();
    void roiNameChanged();
    void roiTypeChanged();
    void documentModelChanged();
    void colorPickerPopupModelChanged();

private:
    QList<QColor> roiPalette() const;

    QPointer<RoiModel> m_roi;
    QPointer<DocumentModel> m_document;
    ColorPickerPopupModel m_colorPicker;
};
