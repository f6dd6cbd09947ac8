/*
 * Builds the two translated destination lists once and stores the index chosen from each,
 * signalling only when it changes.
 */
#include "RecordDestinationsModel.h"

#include <QtQml/qqml.h>

RecordDestinationsModel::RecordDestinationsModel(QObject* parent) : QObject(parent)
{
    const QString custom = tr("Custom Directory");
    const QString quickCollection = tr("Quick Collection");
    const QString cindra = tr("Cindra Sync Directory");
    // The order must match the enumerations. The snapshot list has one extra entry in front, so
    // Quick Collection is 1 here and 2 there.
    m_videoDestinations = {custom, quickCollection, cindra};
    m_snapshotDestinations = {tr("Same as Video Destination"), custom, quickCollection, cindra};
}

void RecordDestinationsModel::setVideoDestinationIndex(int index)
{
    // Staying silent on an equal value keeps two-way bindings from triggering each other
    // endlessly.
    if (index == m_videoDestinationIndex)
        return;
    m_videoDestinationIndex = index;
    emit videoDestinationIndexChanged();
}

void RecordDestinationsModel::setSnapshotDestinationIndex(int index)
{
    if (index == m_snapshotDestinationIndex)
        return;
    m_snapshotDestinationIndex = index;
    emit snapshotDestinationIndexChanged();
}

void RecordDestinationsModel::declareQML()
{
    qmlRegisterType<RecordDestinationsModel>("com.vyra", 1, 0, "RecordDestinationsModel");
}

#include "moc_RecordDestinationsModel.cpp"
