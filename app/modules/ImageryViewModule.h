#pragma once
/// \file
/// `ImageryViewModule`: the module that shows one document (a recording or a camera) in a
/// frame. The image, the ROI list and the document's property models belong to the
/// document; the module keeps what belongs to one view of it.

#include "layout/Module.h"
#include "settings/AppSettingsModel.h"

#include <QString>
#include <QStringList>

class DocumentModel;
class IsothermsModel;
class RecordDestinationsModel;
class RoiListModel;
class SpatialCalibrationModel;
class UserCalibrationWindowModel;
class UserCorrectionWindowModel;

/// One imagery view of a document. The five per-view models are children of the module;
/// the document is not owned and must outlive the module or close it through its
/// `closed` signal. GUI thread only.
class ImageryViewModule : public Module {
    Q_OBJECT
    Q_MOC_INCLUDE("document/models/RoiListModel.h")
    Q_MOC_INCLUDE("imageview/IsothermsModel.h")
    Q_MOC_INCLUDE("imageview/RecordDestinationsModel.h")
    Q_MOC_INCLUDE("alignment/SpatialCalibrationModel.h")
    Q_MOC_INCLUDE("usercal/UserCalibrationWindowModel.h")
    Q_MOC_INCLUDE("usercal/UserCorrectionWindowModel.h")
    Q_PROPERTY(DocumentModel* documentModel READ documentModel CONSTANT)
    Q_PROPERTY(RoiListModel* roiListModel READ roiListModel CONSTANT)
    Q_PROPERTY(QString lastFilename READ lastFilename WRITE setLastFilename NOTIFY lastFilenameChanged)
    Q_PROPERTY(RecordDestinationsModel* recordDestinationsModel READ recordDestinationsModel CONSTANT)
    Q_PROPERTY(SpatialCalibrationModel* spatialCalibrationModel READ spatialCalibrationModel CONSTANT)
    Q_PROPERTY(UserCorrectionWindowModel* userCorrectionWindowModel READ userCorrectionWindowModel CONSTANT)
    Q_PROPERTY(UserCalibrationWindowModel* userCalibrationWindowModel READ userCalibrationWindowModel CONSTANT)
    Q_PROPERTY(IsothermsModel* isothermsModel READ isothermsModel CONSTANT)
    Q_PROPERTY(QString precisionPrintedLevelAndSpanMax READ precisionPrintedLevelAndSpanMax NOTIFY
            precisionPrintedLevelAndSpanMaxChanged)
    Q_PROPERTY(QString precisionPrintedLevelAndSpanMin READ precisionPrintedLevelAndSpanMin NOTIFY
            precisionPrintedLevelAndSpanMinChanged)
    Q_PROPERTY(QStringList filterNamesTxCopy READ filterNamesTxCopy NOTIFY filterNamesTxCopyChanged)
    Q_PROPERTY(int effectivePresetNumber READ effectivePresetNumber NOTIFY textHelpersChanged)
    Q_PROPERTY(QString effectivePresetOrAllText READ effectivePresetOrAllText NOTIFY textHelpersChanged)
    Q_PROPERTY(QString cameraModeText READ cameraModeText NOTIFY textHelpersChanged)
    Q_PROPERTY(AppSettingsModel::QSettingPlaybackSliderDisplayUnit sliderDisplayUnit READ sliderDisplayUnit WRITE
            setSliderDisplayUnit NOTIFY sliderDisplayUnitChanged)

public:
    /// `identity` is the document's source identity (file path or URL, or a camera
    /// identity); its last path segment names the module. `creation` should carry the
    /// application settings (`hasAppSettingsModel`); without them the colour-bar limits
    /// print empty and the slider starts at frame numbers.
    ImageryViewModule(DocumentModel* document, const QString& identity, ModuleOptions* creation);
    ~ImageryViewModule() override;

    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/ImageryViewModule.qml"); }

    /// The display-precision group of a document unit (counts 0, radiance 4, temperature
    /// 5; the colour channels count as counts); -1 for a unit without numbers.
    Q_INVOKABLE static int precisionGroupForUnit(int unit);

    DocumentModel* documentModel() const { return m_documentModel; }
    DocumentModel* imageryDocument() const override { return m_documentModel; }
    /// The document's own ROI list, so that every view of a document shows the same ROIs.
    RoiListModel* roiListModel() const;
    QString lastFilename() const { return m_lastFilename; }
    void setLastFilename(const QString& name);
    RecordDestinationsModel* recordDestinationsModel() const { return m_recordDestinationsModel; }
    SpatialCalibrationModel* spatialCalibrationModel() const { return m_spatialCalibrationModel; }
    UserCorrectionWindowModel* userCorrectionWindowModel() const { return m_userCorrectionWindowModel; }
    UserCalibrationWindowModel* userCalibrationWindowModel() const { return m_userCalibrationWindowModel; }
    IsothermsModel* isothermsModel() const { return m_isothermsModel; }
    QStringList filterNamesTxCopy() const { return m_filterNamesTxCopy; }
    int effectivePresetNumber() const { return m_effectivePresetNumber; }
    QString effectivePresetOrAllText() const { return m_effectivePresetOrAllText; }
    QString cameraModeText() const { return m_cameraModeText; }
    AppSettingsModel::QSettingPlaybackSliderDisplayUnit sliderDisplayUnit() const { return m_sliderDisplayUnit; }
    void setSliderDisplayUnit(AppSettingsModel::QSettingPlaybackSliderDisplayUnit unit);

    /// The colour bar's upper and lower limit in the system locale without group
    /// separators, with the colour-bar precision of the document's unit group; empty for
    /// the RGB units, an unknown unit or without settings. Computed on every read.
    QString precisionPrintedLevelAndSpanMax() const;
    QString precisionPrintedLevelAndSpanMin() const;

    /// Filter and metadata field names share one translation context.
    Q_INVOKABLE QString translateFilterName(const QString& name) const;
    Q_INVOKABLE void emitDisconnectAndCleanupSignal();
    /// Shows the document in `paletteIndex`, remembering its palette for
    /// `switchBackToPreviousPalette`.
    Q_INVOKABLE void switchToThisPaletteTemporarily(int paletteIndex);
    /// Back to the remembered palette (index 1 when nothing was remembered).
    Q_INVOKABLE void switchBackToPreviousPalette();

    /// Recomputes the preset in force and the two captions from the document's presets,
    /// superframing and sequencing state; emits `textHelpersChanged` once.
    void updateTextHelpers();

    /// Registers the class as the named-only type "ImageryViewModule" of "com.vyra" 1.0.
    static void declareQML();

public slots:
    void moduleNameChanged();
    /// Destroys the view when `document` is this module's document.
    void documentClosed(DocumentModel* document);

signals:
    void lastFilenameChanged();
    void precisionPrintedLevelAndSpanMaxChanged();
    void precisionPrintedLevelAndSpanMinChanged();
    void filterNamesTxCopyChanged();
    void textHelpersChanged();
    void sliderDisplayUnitChanged();
    void disconnectAndCleanup();
    void roiListModelChanged();
    void exportNonradioImageHotkeyPressed();
    void openRecordSettingsHotkeyPressed();
    void showRecInfoPopup();
    void hideRecInfoPopup();

private:
    QString printedLimit(double value) const;
    void connectDocument();
    void fillFilterNames();

    QString m_lastFilename;
    AppSettingsModel* m_appSettings = nullptr;
    DocumentModel* m_documentModel;
    RecordDestinationsModel* m_recordDestinationsModel = nullptr;
    SpatialCalibrationModel* m_spatialCalibrationModel = nullptr;
    UserCorrectionWindowModel* m_userCorrectionWindowModel = nullptr;
    UserCalibrationWindowModel* m_userCalibrationWindowModel = nullptr;
    IsothermsModel* m_isothermsModel = nullptr;
    QStringList m_filterNamesTxCopy;
    int m_effectivePresetNumber = -1;
    QString m_effectivePresetOrAllText;
    QString m_cameraModeText;
    AppSettingsModel::QSettingPlaybackSliderDisplayUnit m_sliderDisplayUnit = AppSettingsModel::SLIDER_DISPLAY_FRAME;
    int m_previousPaletteIndex = 1;
};
