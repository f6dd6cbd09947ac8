/*
 * Keeps the choices for an extraction and passes them to the document when asked. The folder is
 * stored once, as URL text, and its path form is converted on each read and write, so both forms
 * share one change signal. Starting and the overwrite check build the same output URL from folder
 * and name, so the check concerns the output that a start would request.
 */
#include "export/ExtractModel.h"

#include "document/DocumentModel.h"
#include "toolkit/DialogPaths.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

ExtractModel::ExtractModel(QObject* parent)
    : QObject(parent)
    , m_outputDirUri(QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                         .toString())
{
}

void ExtractModel::setDocumentModel(DocumentModel* document)
{
    if (m_document == document)
        return;
    m_document = document;
    emit documentModelChanged();
}

void ExtractModel::setPreset(EEXTRACT_PRESET preset)
{
    if (m_preset == preset)
        return;
    m_preset = preset;
    emit presetChanged();
}

void ExtractModel::setRange(EEXTRACT_RANGE range)
{
    if (m_range == range)
        return;
    m_range = range;
    emit rangeChanged();
}

void ExtractModel::setDecimation(int decimation)
{
    if (m_decimation == decimation)
        return;
    m_decimation = decimation;
    emit decimationChanged();
}

QString ExtractModel::outputDir() const { return QDir::toNativeSeparators(dialogpaths::localPath(m_outputDirUri)); }

void ExtractModel::setOutputDir(const QString& folder)
{
    // The path becomes a URL before the comparison in setOutputDirUri(), so separators alone cause
    // no change signal.
    setOutputDirUri(QUrl::fromLocalFile(QDir::fromNativeSeparators(folder)).toString());
}

void ExtractModel::setOutputDirUri(const QString& uri)
{
    if (m_outputDirUri == uri)
        return;
    m_outputDirUri = uri;
    emit outputDirChanged();
}

void ExtractModel::setOutputName(const QString& name)
{
    if (m_outputName == name)
        return;
    m_outputName = name;
    emit outputNameChanged();
}

QString ExtractModel::outputUrl() const { return m_outputDirUri + QLatin1Char('/') + m_outputName; }

void ExtractModel::start()
{
    // The QPointer turns null when the document is destroyed, so a late call does nothing.
    if (m_document)
        m_document->extract(outputUrl(), m_preset, m_range, m_decimation);
}

void ExtractModel::stop()
{
    if (m_document)
        m_document->stopExport();
}

bool ExtractModel::checkIfOutputExists() const
{
    return m_document && m_document->extractOverwriteCheck(outputUrl());
}
