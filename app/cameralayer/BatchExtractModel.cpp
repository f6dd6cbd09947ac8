#include "BatchExtractModel.h"

#include "zvk/Log.h"

#include <QFileInfo>
#include <QHash>

BatchExtractEntry::BatchExtractEntry(const QUrl& file, QObject* parent)
    : QObject(parent), m_file(file), m_outFile(QFileInfo(file.path()).completeBaseName())
{
}

void BatchExtractEntry::setStatus(EStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void BatchExtractEntry::setOutFile(const QString& name)
{
    if (name == m_outFile)
        return;
    m_outFile = name;
    emit outFileChanged();
    emit validityChanged();
}

void BatchExtractEntry::setHasDuplicateOutputName(bool duplicate)
{
    if (duplicate == m_duplicate)
        return;
    m_duplicate = duplicate;
    emit hasDuplicateOutputNameChanged();
}

bool BatchExtractEntry::validTimeRange() const
{
    return m_rangeType != RANGE_FRAMES || m_startFrame <= m_endFrame;
}

bool BatchExtractEntry::validAll() const
{
    return validTimeRange() && !m_outFile.isEmpty() && !m_outFile.front().isSpace();
}

void BatchExtractEntry::rangeEdited()
{
    emit rangeChanged();
    emit validityChanged();
}

void BatchExtractEntry::setRangeType(ERangeType type)
{
    if (type == m_rangeType)
        return;
    m_rangeType = type;
    rangeEdited();
}

void BatchExtractEntry::setStartFrame(int frame)
{
    if (frame == m_startFrame)
        return;
    m_startFrame = frame;
    rangeEdited();
}

void BatchExtractEntry::setEndFrame(int frame)
{
    if (frame == m_endFrame)
        return;
    m_endFrame = frame;
    rangeEdited();
}

void BatchExtractEntry::setStartTimeString(const QString& text)
{
    if (text == m_startTime)
        return;
    m_startTime = text;
    rangeEdited();
}

void BatchExtractEntry::setEndTimeString(const QString& text)
{
    if (text == m_endTime)
        return;
    m_endTime = text;
    rangeEdited();
}

BatchExtractModel::BatchExtractModel(QObject* parent) : QObject(parent) {}

void BatchExtractModel::setOutputDir(const QUrl& folder)
{
    if (folder == m_outputDir)
        return;
    m_outputDir = folder;
    emit outputDirChanged();
}

void BatchExtractModel::add(const QUrl& url)
{
    m_entries.append(new BatchExtractEntry(url));
}

void BatchExtractModel::remove(BatchExtractEntry* entry)
{
    m_entries.remove(entry);
}

void BatchExtractModel::removeAll()
{
    m_entries.removeAll();
}

bool BatchExtractModel::checkAndSetDuplicateOutputs()
{
    QHash<QString, int> uses;
    for (int i = 0; i < m_entries.size(); ++i)
        ++uses[static_cast<BatchExtractEntry*>(m_entries.at(i))->outFile()];
    bool any = false;
    for (int i = 0; i < m_entries.size(); ++i) {
        auto* entry = static_cast<BatchExtractEntry*>(m_entries.at(i));
        const bool duplicate = uses.value(entry->outFile()) > 1;
        entry->setHasDuplicateOutputName(duplicate);
        any = any || duplicate;
    }
    return any;
}

void BatchExtractModel::start()
{
    zvk::logger().WriteLine("Batch extraction needs the camera layer, which is not installed");
}

void BatchExtractModel::resetAllStatusOnEntries()
{
    for (int i = 0; i < m_entries.size(); ++i)
        static_cast<BatchExtractEntry*>(m_entries.at(i))->setStatus(BatchExtractEntry::STATUS_NOT_STARTED);
}

void BatchExtractModel::generateResultsForDisplay()
{
    m_succeeded = m_failed = m_notStarted = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        switch (static_cast<BatchExtractEntry*>(m_entries.at(i))->status()) {
        case BatchExtractEntry::STATUS_SUCCEEDED:
            ++m_succeeded;
            break;
        case BatchExtractEntry::STATUS_FAILED:
            ++m_failed;
            break;
        default:
            ++m_notStarted;
            break;
        }
    }
    emit resultsChanged();
}

void WtrxFileBrowserModel::setMode(EMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

#include "moc_BatchExtractModel.cpp"
