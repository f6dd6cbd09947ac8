#pragma once
/// \file
/// The application object: command line, the file to open at start, the platform's
/// file-open event and the one QML engine.

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QString>

#include <memory>

/// The application (widgets are needed for the native file dialog).
///
/// Construction parses the command line and may end the process: help and version
/// output exit with 0, a command-line error with 1. GUI thread.
class OstrixApplication : public QApplication {
    Q_OBJECT
public:
    OstrixApplication(int& argc, char** argv);
    ~OstrixApplication() override;

    QQmlApplicationEngine& engine() { return *m_engine; }
    /// The file or source to open at start-up as a URL text; null for none.
    QString fileToOpen() const { return m_fileToOpen; }
    bool enableAutomation() const { return m_enableAutomation; }
    /// Set just before the main window is loaded; a later file-open event loads another.
    void setMainWindowLoaded() { m_mainWindowLoaded = true; }

    /// The file to open for a positional argument: "wtrx://" and "mat://" addresses as
    /// they are, an existing file or folder as its local-file URL text, anything else null.
    static QString fileToOpenFromArgument(const QString& argument);

    bool event(QEvent* event) override;

private:
    void parseCommandLine();

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    bool m_mainWindowLoaded = false;
    QString m_fileToOpen;
    bool m_enableAutomation = false;
};

/// Finishes at once every object the engine is still creating in its own time (the modules'
/// views, asynchronous loaders): the program's end calls it before the engine goes, while the
/// window and the models the objects show still live. GUI thread.
void finishObjectsBeingCreated(QQmlEngine& engine);

/// Deletes the objects whose deletion was deferred, also after the event loop has ended;
/// the engine's teardown defers the deletion of tabs, frames and modules.
void flushDeferredDeletes();

/// The Qt message handler: every message becomes a line of the process log, then goes to
/// the handler that was installed before.
void zvkMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& text);
/// Installs `zvkMessageOutput`, keeping the previous handler.
void installMessageHandler();
