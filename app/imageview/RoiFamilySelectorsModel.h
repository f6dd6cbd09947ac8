#pragma once
/// \file
/// `RoiFamilySelectorsModel`: the drawing mode each ROI family button last chose, so that a
/// family button enters the shape the user picked for it in the shapes popup.

#include <QObject>

#include "imageview/RoiImageView.h"

/// One instance lives in `Backend` for the application's lifetime; nothing is persisted, so
/// every start begins with the initial modes. GUI thread only.
class RoiFamilySelectorsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(RoiImageView::EMODE cursorFamilySelectedRoiType READ cursorFamilySelectedRoiType
            WRITE setCursorFamilySelectedRoiType NOTIFY cursorFamilySelectedRoiTypeChanged)
    Q_PROPERTY(RoiImageView::EMODE lineFamilySelectedRoiType READ lineFamilySelectedRoiType
            WRITE setLineFamilySelectedRoiType NOTIFY lineFamilySelectedRoiTypeChanged)
    Q_PROPERTY(RoiImageView::EMODE roundFamilySelectedRoiType READ roundFamilySelectedRoiType
            WRITE setRoundFamilySelectedRoiType NOTIFY roundFamilySelectedRoiTypeChanged)
    Q_PROPERTY(RoiImageView::EMODE polygonFamilySelectedRoiType READ polygonFamilySelectedRoiType
            WRITE setPolygonFamilySelectedRoiType NOTIFY polygonFamilySelectedRoiTypeChanged)

public:
    enum RoiFamilyEnum { ROI_CURSOR_FAMILY = 0, ROI_LINE_FAMILY = 1, ROI_ROUND_FAMILY = 2, ROI_POLYGON_FAMILY = 3 };
    Q_ENUM(RoiFamilyEnum)

    explicit RoiFamilySelectorsModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();

    RoiImageView::EMODE cursorFamilySelectedRoiType() const { return m_cursor; }
    RoiImageView::EMODE lineFamilySelectedRoiType() const { return m_line; }
    RoiImageView::EMODE roundFamilySelectedRoiType() const { return m_round; }
    RoiImageView::EMODE polygonFamilySelectedRoiType() const { return m_polygon; }
    /// The setters take any mode, also one of another family.
    void setCursorFamilySelectedRoiType(RoiImageView::EMODE mode);
    void setLineFamilySelectedRoiType(RoiImageView::EMODE mode);
    void setRoundFamilySelectedRoiType(RoiImageView::EMODE mode);
    void setPolygonFamilySelectedRoiType(RoiImageView::EMODE mode);

signals:
    void cursorFamilySelectedRoiTypeChanged();
    void lineFamilySelectedRoiTypeChanged();
    void roundFamilySelectedRoiTypeChanged();
    void polygonFamilySelectedRoiTypeChanged();

private:
    RoiImageView::EMODE m_cursor = RoiImageView::ADD_CURSOR;
    RoiImageView::EMODE m_line = RoiImageView::ADD_LINE;
    RoiImageView::EMODE m_round = RoiImageView::ADD_ELLIPSE;
    RoiImageView::EMODE m_polygon = RoiImageView::ADD_RECT;
};
