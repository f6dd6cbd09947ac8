#pragma once
/// \file
/// The base of everything a frame shows, and the asynchronous creation of its QML view.

#include "ModuleKind.h"
#include "ModuleOptions.h"

#include <QObject>
#include <QPointer>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QString>

class DocumentModel;
class Frame;
class LayoutHost;
class MeasurementFunctionModel;
class Module;
class QQmlEngine;
class RoiModel;

/// Creates a module's view asynchronously and hands it to the module when ready.
class ViewIncubator : public QQmlIncubator {
public:
    explicit ViewIncubator(Module* module) : QQmlIncubator(QQmlIncubator::Asynchronous), m_module(module) {}

protected:
    void statusChanged(Status status) override;
    /// Puts the view, hidden, into its frame's container before it completes: the Qt Quick
    /// dialogs declared in it look for their window once, at completion, and one made
    /// outside any window is never shown.
    void setInitialState(QObject* object) override;

private:
    Module* m_module;
};

/// A module shown in a frame: imagery view, statistics, plots, metadata, source and
/// record information, measurement functions.
///
/// The module's frame is its QObject parent (the frame owns it while it is attached); a
/// module waiting to be placed has no parent. The view is created on the first read of
/// `view` once the frame has registered its container, and lives until `destroyView`.
/// GUI thread only.
class Module : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("layout/Frame.h")
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_MOC_INCLUDE("functions/MeasurementFunctionModel.h")
    Q_MOC_INCLUDE("document/models/RoiModel.h")
    Q_PROPERTY(Frame* frame READ frame NOTIFY frameChanged)
    Q_PROPERTY(QString qmlSourceFile READ qmlSourceFile CONSTANT)
    Q_PROPERTY(int kind READ kind CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString defaultName READ defaultName WRITE setDefaultName NOTIFY defaultNameChanged)
    Q_PROPERTY(QString sourceCameraIdentity READ sourceCameraIdentity WRITE setSourceCameraIdentity NOTIFY sourceCameraIdentityChanged)
    Q_PROPERTY(DocumentModel* documentModelToBeAdded READ documentModelToBeAdded WRITE setDocumentModelToBeAdded NOTIFY documentModelToBeAddedChanged)
    Q_PROPERTY(RoiModel* roiModelToBeAdded READ roiModelToBeAdded WRITE setRoiModelToBeAdded NOTIFY roiModelToBeAddedChanged)
    Q_PROPERTY(MeasurementFunctionModel* functionModelToBeAdded READ functionModelToBeAdded WRITE setFunctionModelToBeAdded NOTIFY functionModelToBeAddedChanged)
    Q_PROPERTY(bool analysisOnlyAcceptsDocsAndNoRois READ analysisOnlyAcceptsDocsAndNoRois WRITE setAnalysisOnlyAcceptsDocsAndNoRois NOTIFY analysisOnlyAcceptsDocsAndNoRoisChanged)
    Q_PROPERTY(bool roiAnalysisCanBeAdded READ roiAnalysisCanBeAdded WRITE setRoiAnalysisCanBeAdded NOTIFY roiAnalysisCanBeAddedChanged)
    Q_PROPERTY(bool functionAnalysisCanBeAdded READ functionAnalysisCanBeAdded WRITE setFunctionAnalysisCanBeAdded NOTIFY functionAnalysisCanBeAddedChanged)
    Q_PROPERTY(bool acceptsNothing READ acceptsNothing WRITE setAcceptsNothing NOTIFY acceptsNothingChanged)
    Q_PROPERTY(QString displayMessage READ displayMessage WRITE setDisplayMessage NOTIFY displayMessageChanged)
    Q_PROPERTY(bool notifyUserThatModuleWasAddedOrMoved READ notifyUserThatModuleWasAddedOrMoved WRITE setNotifyUserThatModuleWasAddedOrMoved NOTIFY notifyUserThatModuleWasAddedOrMovedChanged)
    Q_PROPERTY(bool qmlLoaderDone READ qmlLoaderDone WRITE setQmlLoaderDone NOTIFY qmlLoaderDoneChanged)
    Q_PROPERTY(bool canRespondToHotkeys READ canRespondToHotkeys NOTIFY canRespondToHotkeysChanged)
    Q_PROPERTY(bool attemptToCloseMe READ attemptToCloseMe WRITE setAttemptToCloseMe NOTIFY attemptToCloseMeChanged)
    Q_PROPERTY(ModuleOptions* options READ options NOTIFY optionsChanged)
    Q_PROPERTY(TextSize::TextSizeEnum textSize READ textSize WRITE setTextSize NOTIFY textSizeChanged)
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool viewLoading READ viewLoading WRITE setViewLoading NOTIFY viewLoadingChanged)
    Q_PROPERTY(unsigned pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    Q_PROPERTY(unsigned smallPixelSize READ smallPixelSize CONSTANT)
    Q_PROPERTY(unsigned mediumPixelSize READ mediumPixelSize CONSTANT)
    Q_PROPERTY(unsigned largePixelSize READ largePixelSize CONSTANT)

public:
    /// `name` read as a URL gives the name: its last path segment, fully decoded (a plain
    /// name comes through unchanged).
    Module(ModuleKind::ModuleKindEnum kind, const QString& name);
    ~Module() override;

    /// URL text of the QML file that shows this kind of module.
    virtual QString qmlSourceFile() const = 0;
    /// The document an imagery view shows; null for every other kind of module.
    virtual DocumentModel* imageryDocument() const { return nullptr; }

    Frame* frame() const;
    /// Makes `frame` the module's parent; signals only on a change.
    void setFrame(Frame* frame);
    ModuleKind::ModuleKindEnum kind() const { return m_kind; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString defaultName() const { return m_defaultName; }
    void setDefaultName(const QString& name);
    QString sourceCameraIdentity() const { return m_sourceCameraIdentity.isNull() ? QString("") : m_sourceCameraIdentity; }
    void setSourceCameraIdentity(const QString& identity);
    DocumentModel* documentModelToBeAdded() const;
    void setDocumentModelToBeAdded(DocumentModel* document);
    RoiModel* roiModelToBeAdded() const;
    void setRoiModelToBeAdded(RoiModel* roi);
    MeasurementFunctionModel* functionModelToBeAdded() const { return m_functionModelToBeAdded; }
    void setFunctionModelToBeAdded(MeasurementFunctionModel* function);
    bool analysisOnlyAcceptsDocsAndNoRois() const { return m_analysisOnlyAcceptsDocsAndNoRois; }
    void setAnalysisOnlyAcceptsDocsAndNoRois(bool value);
    bool roiAnalysisCanBeAdded() const { return m_roiAnalysisCanBeAdded; }
    void setRoiAnalysisCanBeAdded(bool value);
    bool functionAnalysisCanBeAdded() const { return m_functionAnalysisCanBeAdded; }
    void setFunctionAnalysisCanBeAdded(bool value);
    bool acceptsNothing() const { return m_acceptsNothing; }
    void setAcceptsNothing(bool value);
    QString displayMessage() const { return m_displayMessage.isNull() ? QString("") : m_displayMessage; }
    void setDisplayMessage(const QString& message);
    bool notifyUserThatModuleWasAddedOrMoved() const { return m_notifyUserThatModuleWasAddedOrMoved; }
    void setNotifyUserThatModuleWasAddedOrMoved(bool value);
    bool qmlLoaderDone() const { return m_qmlLoaderDone; }
    void setQmlLoaderDone(bool value);
    bool canRespondToHotkeys() const { return m_canRespondToHotkeys; }
    bool attemptToCloseMe() const { return m_attemptToCloseMe; }
    void setAttemptToCloseMe(bool value);
    ModuleOptions* options() { return &m_options; }
    const ModuleOptions* options() const { return &m_options; }
    TextSize::TextSizeEnum textSize() const { return m_textSize; }
    void setTextSize(TextSize::TextSizeEnum size);
    unsigned pixelSize() const { return m_pixelSize; }
    /// Stores and signals on a change, then derives the text size from it.
    void setPixelSize(unsigned size);
    /// Sets the pixel size from the text size and always signals it.
    void updatePixelSizeFromTextSize();
    static constexpr unsigned smallPixelSize() { return 16; }
    static constexpr unsigned mediumPixelSize() { return 21; }
    static constexpr unsigned largePixelSize() { return 26; }

    /// The view; starts its creation when there is none and none is loading (null while
    /// the incubation runs or after a failed load).
    QQuickItem* view();
    void setView(QQuickItem* view);
    bool viewLoading() const { return m_viewLoading; }
    void setViewLoading(bool loading);
    /// Starts building the view in the engine of the frame's container. A component that
    /// fails to build is reported on the debug channel and never retried.
    void createView();
    /// Forgets the view and lets the root object destroy it.
    void destroyView();

    Q_INVOKABLE void sendSignalToFocusOnMe();

signals:
    void frameChanged();
    void nameChanged();
    void defaultNameChanged();
    void sourceCameraIdentityChanged();
    void documentModelToBeAddedChanged();
    void roiModelToBeAddedChanged();
    void functionModelToBeAddedChanged();
    void analysisOnlyAcceptsDocsAndNoRoisChanged();
    void roiAnalysisCanBeAddedChanged();
    void functionAnalysisCanBeAddedChanged();
    void acceptsNothingChanged();
    void displayMessageChanged();
    void notifyUserThatModuleWasAddedOrMovedChanged();
    void qmlLoaderDoneChanged();
    void canRespondToHotkeysChanged();
    void attemptToCloseMeChanged();
    void optionsChanged();
    void textSizeChanged();
    void viewChanged();
    void viewLoadingChanged();
    void pixelSizeChanged();
    void focusOnMe();
    void viewLoaded();

protected:
    /// For subclasses that react to keyboard shortcuts.
    void setCanRespondToHotkeys(bool value);

private:
    friend class ViewIncubator;
    void viewIncubated(QQuickItem* view);
    LayoutHost* frameBackend() const;
    void updateTextSizeFromPixelSize();

    bool m_canRespondToHotkeys = false;
    ModuleOptions m_options;
    TextSize::TextSizeEnum m_textSize = TextSize::SMALL;
    ModuleKind::ModuleKindEnum m_kind;
    QString m_name;
    QString m_defaultName;
    QString m_sourceCameraIdentity;
    // Followed: null once the document closes or the ROI is removed, or either is deleted.
    QPointer<DocumentModel> m_documentModelToBeAdded;
    QMetaObject::Connection m_documentToBeAddedClosed;
    QPointer<RoiModel> m_roiModelToBeAdded;
    QMetaObject::Connection m_roiToBeAddedRemoved;
    MeasurementFunctionModel* m_functionModelToBeAdded = nullptr;
    bool m_analysisOnlyAcceptsDocsAndNoRois = false;
    bool m_roiAnalysisCanBeAdded = false;
    bool m_functionAnalysisCanBeAdded = false;
    bool m_acceptsNothing = false;
    QString m_displayMessage;
    bool m_notifyUserThatModuleWasAddedOrMoved = false;
    bool m_qmlLoaderDone = false;
    bool m_attemptToCloseMe = false;
    QPointer<QQuickItem> m_view;
    bool m_viewLoading = false;
    ViewIncubator m_incubator;
    // The engine that makes the view; an incubation can be given up only while it lives.
    QPointer<QQmlEngine> m_viewEngine;
    unsigned m_pixelSize = smallPixelSize();
};
