/*
 * Returns the progress of a workspace opening to its starting state, collects error text, and
 * offers that text and the current values for diagnosis. The reset goes through the public
 * setters, so bound views hear of exactly the values that change. Appending to the log writes the
 * field directly and signals by itself. Workspace::open resets the model before it reads a new
 * file, so one model object serves one opening after another.
 */
#include "WorkspaceProgressModel.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>

void WorkspaceProgressModel::reset()
{
    setXmlFileExists(false);
    setTabsAndLayoutsCreated(false);
    // The count goes back before its total, so a listener never sees more opened than there are to
    // open: 3 of 5 becomes 0 of 5, then 0 of 0.
    setFilesOpened(0);
    setTotalFilesToOpen(0);
    setOpeningFiles(false);
    setDoneOpeningFiles(false);
    setErrorOnFileOpen(false);
    setCamerasConnected(0);
    setTotalCamerasToConnect(0);
    setConnectingToCameras(false);
    setDoneConnectingToCameras(false);
    setErrorOnCameraConnect(false);
    setAnalysisModulesCreated(0);
    setTotalAnalysisModulesToCreate(0);
    setCreatingAnalysisModules(false);
    setDoneCreatingAnalysisModules(false);
    setErrorOnAnalysisModuleCreation(false);
    // A null QString compares equal to an empty one, so clearing a log that is already empty emits
    // nothing.
    setErrorLog(QString());
}

void WorkspaceProgressModel::appendToErrorLog(const QString& text)
{
    // Does not use the setter, so even an empty text emits the signal.
    m_errorLog += text;
    emit errorLogChanged();
}

void WorkspaceProgressModel::copyErrorLogToClipboard() const
{
    // Without a GUI application (a test's core application) there is no clipboard.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->clipboard()->setText(m_errorLog, QClipboard::Clipboard);
}

void WorkspaceProgressModel::dumpDebugState() const
{
    auto flag = [](bool value) { return value ? "true" : "false"; };
    qDebug() << "File Counts:";
    qDebug() << "\t" << "Opened:             " << m_filesOpened;
    qDebug() << "\t" << "Total to Open:      " << m_totalFilesToOpen;
    qDebug() << "\n";
    qDebug() << "File Opening States";
    qDebug() << "\t" << "Opening:            " << flag(m_openingFiles);
    qDebug() << "\t" << "Done Opening:       " << flag(m_doneOpeningFiles);
    qDebug() << "\t" << "Error:              " << flag(m_errorOnFileOpen);
    qDebug() << "\n";
    qDebug() << "Camera Counts:";
    qDebug() << "\t" << "Connected:          " << m_camerasConnected;
    qDebug() << "\t" << "Total to Connect:   " << m_totalCamerasToConnect;
    qDebug() << "\n";
    qDebug() << "Camera Connected States:";
    qDebug() << "\t" << "Connecting:         " << flag(m_connectingToCameras);
    qDebug() << "\t" << "Done Connecting:    " << flag(m_doneConnectingToCameras);
    qDebug() << "\t" << "Error:              " << flag(m_errorOnCameraConnect);
    qDebug() << "\n";
    qDebug() << "Analysis Module Counts: ";
    qDebug() << "\t" << "Created:            " << m_analysisModulesCreated;
    qDebug() << "\t" << "Total to Create:    " << m_totalAnalysisModulesToCreate;
    qDebug() << "\n";
    qDebug() << "Analysis States:";
    qDebug() << "\t" << "Creating:           " << flag(m_creatingAnalysisModules);
    qDebug() << "\t" << "Done Creating:      " << flag(m_doneCreatingAnalysisModules);
    qDebug() << "\t" << "Error:              " << flag(m_errorOnAnalysisModuleCreation);
    qDebug() << "\n\n";
}

#include "moc_WorkspaceProgressModel.cpp"
