/*
 * Routes the four mode setters through one helper that changes a family's field and emits that
 * family's own signal, so bindings on one family stay untouched by changes to another.
 */
#include "RoiFamilySelectorsModel.h"

#include <QtQml/qqml.h>

namespace {

void Store(RoiFamilySelectorsModel* model, RoiImageView::EMODE& field, RoiImageView::EMODE mode,
    void (RoiFamilySelectorsModel::*changed)())
{
    // Choosing the same mode again stops here, so no signal fires.
    if (field == mode)
        return;
    // Stored before the signal, so a handler that reads the property gets the new mode.
    field = mode;
    emit(model->*changed)();
}

}  // namespace

void RoiFamilySelectorsModel::declareQML()
{
    qmlRegisterType<RoiFamilySelectorsModel>("com.vyra", 1, 0, "RoiFamilySelectorsModel");
}

void RoiFamilySelectorsModel::setCursorFamilySelectedRoiType(RoiImageView::EMODE mode)
{
    Store(this, m_cursor, mode, &RoiFamilySelectorsModel::cursorFamilySelectedRoiTypeChanged);
}

void RoiFamilySelectorsModel::setLineFamilySelectedRoiType(RoiImageView::EMODE mode)
{
    Store(this, m_line, mode, &RoiFamilySelectorsModel::lineFamilySelectedRoiTypeChanged);
}

void RoiFamilySelectorsModel::setRoundFamilySelectedRoiType(RoiImageView::EMODE mode)
{
    Store(this, m_round, mode, &RoiFamilySelectorsModel::roundFamilySelectedRoiTypeChanged);
}

void RoiFamilySelectorsModel::setPolygonFamilySelectedRoiType(RoiImageView::EMODE mode)
{
    Store(this, m_polygon, mode, &RoiFamilySelectorsModel::polygonFamilySelectedRoiTypeChanged);
}

#include "moc_RoiFamilySelectorsModel.cpp"
