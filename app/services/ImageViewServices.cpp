#include "ImageViewServices.h"

#include <QtQml>

namespace {
constexpr const char* kUri = "com.vyra";
}

void IsothermsModel::declareQML()
{
    qmlRegisterType<IsothermsModel>(kUri, 1, 0, "IsothermsModel");
}

void RoiFamilySelectorsModel::declareQML()
{
    qmlRegisterType<RoiFamilySelectorsModel>(kUri, 1, 0, "RoiFamilySelectorsModel");
}

void RecordDestinationsModel::declareQML()
{
    qmlRegisterType<RecordDestinationsModel>(kUri, 1, 0, "RecordDestinationsModel");
}

void IrigRangeValidator::declareQML()
{
    qmlRegisterType<IrigRangeValidator>(kUri, 1, 0, "IrigRangeValidator");
}

void PaletteHelper::buildCategories(ObjectListModel*, const QStringList&) {}

QStringList PaletteHelper::buildCategoryStringList(ObjectListModel*)
{
    return {};
}
