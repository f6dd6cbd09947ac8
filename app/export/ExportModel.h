#pragma once
/// \file
/// The model behind the export dialog. Its vocabulary (the enumerations and the format
/// table) is `ExportTypes`, its base, so that QML reads them as `ExportModel.FORMAT_TIFF`.

#include "export/engine/ExportTypes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class DocumentModel;
class RoiImageView;
struct ExportSettings;

Q_MOC_INCLUDE("document/DocumentModel.h")
Q_MOC_INCLUDE("imageview/RoiImageView.h")

/// The options of the next export of one document, as the export dialog edits them: the
/// modes and formats that suit the document, one quality per lossy format, the output path in
/// its several forms, the options of each mode kept in the settings store, and the start and
/// stop of the export on the document's worker. GUI thread only; the document and the view
/// are not owned and may go at any time.
class ExportModel : public ExportTypes {
    Q_OBJECT

public:
    Q_PROPERTY(DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(RoiImageView* roiImageView READ roiImageView WRITE setRoiImageView NOTIFY roiImageViewChanged)
    Q_PROPERTY(EEXPORT_MODE exportMode READ exportMode WRITE setExportMode NOTIFY exportModeChanged)
    Q_PROPERTY(QList<ExportModel::EEXPORT_MODE> availableExportModes READ availableExportModes NOTIFY
            availableExportModesChanged)
    Q_PROPERTY(QStringList availableExportModeStrings READ availableExportModeStrings NOTIFY
            availableExportModesChanged)
    Q_PROPERTY(int exportModeIndex READ exportModeIndex WRITE setExportModeIndex NOTIFY exportModeIndexChanged)
    Q_PROPERTY(EEXPORT_FORMAT exportFormat READ exportFormat WRITE setExportFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(QList<ExportModel::EEXPORT_FORMAT> availableExportFormats READ availableExportFormats NOTIFY
            availableExportFormatsChanged)
    Q_PROPERTY(QStringList availableExportFormatStrings READ availableExportFormatStrings NOTIFY
            availableExportFormatsChanged)
    Q_PROPERTY(int exportFormatIndex READ exportFormatIndex WRITE setExportFormatIndex NOTIFY exportFormatIndexChanged)
    Q_PROPERTY(bool originalSize READ originalSize WRITE setOriginalSize NOTIFY originalSizeChanged)
    Q_PROPERTY(bool includeRois READ includeRois WRITE setIncludeRois NOTIFY includeRoisChanged)
    Q_PROPERTY(bool restrictToBounds READ restrictToBounds WRITE setRestrictToBounds NOTIFY restrictToBoundsChanged)
    Q_PROPERTY(bool showRoiNames READ showRoiNames WRITE setShowRoiNames NOTIFY showRoiNamesChanged)
    Q_PROPERTY(bool showRoiMinMaxMarkers READ showRoiMinMaxMarkers WRITE setShowRoiMinMaxMarkers NOTIFY
            showRoiMinMaxMarkersChanged)
    Q_PROPERTY(bool showRoiOnImageStats READ showRoiOnImageStats WRITE setShowRoiOnImageStats NOTIFY
            showRoiOnImageStatsChanged)
    Q_PROPERTY(bool includeColorBar READ includeColorBar WRITE setIncludeColorBar NOTIFY includeColorBarChanged)
    Q_PROPERTY(ECOLORBAR_LOCATION colorBarLocation READ colorBarLocation WRITE setColorBarLocation NOTIFY
            colorBarLocationChanged)
    Q_PROPERTY(bool includeClassification READ includeClassification WRITE setIncludeClassification NOTIFY
            includeClassificationChanged)
    Q_PROPERTY(QString classification READ classification WRITE setClassification NOTIFY classificationChanged)
    Q_PROPERTY(bool includeTimestamp READ includeTimestamp WRITE setIncludeTimestamp NOTIFY includeTimestampChanged)
    Q_PROPERTY(ETIMESTAMP_LOCATION timestampLocation READ timestampLocation WRITE setTimestampLocation NOTIFY
            timestampLocationChanged)
    Q_PROPERTY(bool exportRoiBitmasks READ exportRoiBitmasks WRITE setExportRoiBitmasks NOTIFY
            exportRoiBitmasksChanged)
    Q_PROPERTY(bool exportStats READ exportStats WRITE setExportStats NOTIFY exportStatsChanged)
    Q_PROPERTY(bool includeHeader READ includeHeader WRITE setIncludeHeader NOTIFY includeHeaderChanged)
    Q_PROPERTY(float exportFrameRate READ exportFrameRate WRITE setExportFrameRate NOTIFY exportFrameRateChanged)
    Q_PROPERTY(float exportQuality READ exportQuality WRITE setExportQuality NOTIFY exportQualityChanged)
    Q_PROPERTY(QString outputDir READ outputDir WRITE setOutputDir NOTIFY outputDirChanged)
    Q_PROPERTY(QString outputDirUri READ outputDirUri WRITE setOutputDirUri NOTIFY outputDirChanged)
    Q_PROPERTY(QString outputName READ outputName WRITE setOutputName NOTIFY outputNameChanged)
    Q_PROPERTY(QString outputPath READ outputPath WRITE setOutputPath NOTIFY outputPathChanged)
    Q_PROPERTY(QString outputUri READ outputUri WRITE setOutputUri NOTIFY outputPathChanged)
    Q_PROPERTY(QString outputExtension READ outputExtension WRITE setOutputExtension NOTIFY outputExtensionChanged)
    Q_PROPERTY(QString defaultOutputExtension READ defaultOutputExtension NOTIFY exportFormatChanged)
    Q_PROPERTY(bool isDataFormat READ isDataFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(bool isRenderedFormat READ isRenderedFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(bool twoPass READ twoPass WRITE setTwoPass NOTIFY twoPassChanged)
    Q_PROPERTY(float scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY scaleFactorChanged)

    /// The export defaults, then the stored options of the current-image mode.
    explicit ExportModel(QObject* parent = nullptr);
    ~ExportModel() override;

    /// The record the next export starts from (before `start` completes its copy).
    const ExportSettings& settings() const { return *m_settings; }

    DocumentModel* documentModel() const;
    /// Follows the new document's unit and offers its modes and formats.
    void setDocumentModel(DocumentModel* document);
    RoiImageView* roiImageView() const;
    void setRoiImageView(RoiImageView* view);

    EEXPORT_MODE exportMode() const;
    /// Offers the mode's formats and loads its stored options.
    void setExportMode(EEXPORT_MODE mode);
    QList<EEXPORT_MODE> availableExportModes() const { return m_modes; }
    QStringList availableExportModeStrings() const;
    int exportModeIndex() const;
    /// Nothing for an index outside the list or equal to the current one.
    void setExportModeIndex(int index);

    EEXPORT_FORMAT exportFormat() const;
    /// The user's choice for the current mode, which the mode shows again when it is set once
    /// more (while the format is offered), over its stored options. Clears a typed extension
    /// when the new format's default differs from the old one's.
    void setExportFormat(EEXPORT_FORMAT format);
    QList<EEXPORT_FORMAT> availableExportFormats() const { return m_formats; }
    QStringList availableExportFormatStrings() const;
    int exportFormatIndex() const;
    /// `setExportFormat` of the format at `index`; nothing for an index outside the list, and
    /// for the current one only the choice is kept.
    void setExportFormatIndex(int index);

    bool originalSize() const;
    void setOriginalSize(bool value);
    bool includeRois() const;
    void setIncludeRois(bool value);
    bool restrictToBounds() const;
    void setRestrictToBounds(bool value);
    bool showRoiNames() const;
    void setShowRoiNames(bool value);
    bool showRoiMinMaxMarkers() const;
    void setShowRoiMinMaxMarkers(bool value);
    bool showRoiOnImageStats() const;
    void setShowRoiOnImageStats(bool value);
    bool includeColorBar() const;
    void setIncludeColorBar(bool value);
    ECOLORBAR_LOCATION colorBarLocation() const;
    void setColorBarLocation(ECOLORBAR_LOCATION value);
    bool includeClassification() const;
    void setIncludeClassification(bool value);
    QString classification() const;
    void setClassification(const QString& value);
    bool includeTimestamp() const;
    void setIncludeTimestamp(bool value);
    ETIMESTAMP_LOCATION timestampLocation() const;
    void setTimestampLocation(ETIMESTAMP_LOCATION value);
    bool exportRoiBitmasks() const;
    void setExportRoiBitmasks(bool value);
    bool exportStats() const;
    void setExportStats(bool value);
    bool includeHeader() const;
    void setIncludeHeader(bool value);
    float exportFrameRate() const;
    void setExportFrameRate(float value);
    /// The JPEG quality for both JPEG formats, the MP4 or WebM quality, 1 for any other format.
    float exportQuality() const;
    /// Stored in the current format's slot; nothing for a format without one.
    void setExportQuality(float value);
    bool twoPass() const;
    void setTwoPass(bool value);
    float scaleFactor() const;
    void setScaleFactor(float value);

    /// The folder with native separators; set with either kind.
    QString outputDir() const;
    void setOutputDir(const QString& folder);
    /// The folder as a file URL; setting takes the URL's local path.
    QString outputDirUri() const;
    void setOutputDirUri(const QString& uri);
    QString outputName() const;
    void setOutputName(const QString& name);
    /// The typed extension, or the format's default while none is typed.
    QString outputExtension() const;
    void setOutputExtension(const QString& extension);
    /// Folder, name and extension as one clean path with native separators. Setting splits a
    /// path at its last "/" and the file name at its last "."; a path without "/" is all folder.
    QString outputPath() const;
    void setOutputPath(const QString& path);
    /// The output path as a file URL; setting takes the URL's local path.
    QString outputUri() const;
    void setOutputUri(const QString& uri);
    QString defaultOutputExtension() const;
    bool isDataFormat() const;
    bool isRenderedFormat() const;
    /// `isRenderedFormat` for any `format`: a view lays out the options each format shows.
    Q_INVOKABLE bool rendersFormat(int format) const;

    /// Completes a copy of the options and posts it to the document's worker, after saving the
    /// mode's options; nothing (not even saving) without a document. The outcome arrives through
    /// the document's `exportProgress` and `exportDone`.
    Q_INVOKABLE void start();
    /// Asks the document to stop its running export; nothing without a document.
    Q_INVOKABLE void stop();
    /// Reads the current mode's options from the settings store; a missing key keeps the value
    /// held now. Nothing for a mode outside the enumeration.
    Q_INVOKABLE void loadSettings();
    /// Writes the current mode's options to the settings store; nothing for a mode outside
    /// the enumeration.
    Q_INVOKABLE void saveSettings();
    /// Whether the output would replace something: for multiple images any file in the folder
    /// named like the series (case ignored), otherwise a file at the output path. Touches the
    /// file system on the calling thread.
    Q_INVOKABLE bool checkIfOutputExists() const;

public slots:
    void onUnitChangedDocumentModel();

signals:
    void documentModelChanged();
    void roiImageViewChanged();
    void exportModeChanged();
    void availableExportModesChanged();
    void exportModeIndexChanged();
    void exportFormatChanged();
    void availableExportFormatsChanged();
    void exportFormatIndexChanged();
    void originalSizeChanged();
    void includeRoisChanged();
    void restrictToBoundsChanged();
    void showRoiNamesChanged();
    void showRoiMinMaxMarkersChanged();
    void showRoiOnImageStatsChanged();
    void includeColorBarChanged();
    void colorBarLocationChanged();
    void includeClassificationChanged();
    void classificationChanged();
    void includeTimestampChanged();
    void timestampLocationChanged();
    void exportRoiBitmasksChanged();
    void exportStatsChanged();
    void includeHeaderChanged();
    void exportFrameRateChanged();
    void exportQualityChanged();
    void outputDirChanged();
    void outputNameChanged();
    void outputPathChanged();
    void outputExtensionChanged();
    void twoPassChanged();
    void scaleFactorChanged();

private:
    void updateAvailableModes();
    void updateAvailableFormats();
    void storeFormats(const QList<EEXPORT_FORMAT>& formats);
    // Sets the format without taking it as the user's choice (a replacement, a stored one).
    void changeFormat(EEXPORT_FORMAT format);
    // The quality slot of the current format; null for a format without one.
    float* qualitySlot();

    std::unique_ptr<ExportSettings> m_settings;
    QPointer<RoiImageView> m_view;
    QPointer<DocumentModel> m_document;
    QList<EEXPORT_MODE> m_modes;
    QList<EEXPORT_FORMAT> m_formats;
    // The format the user chose last in each mode, for as long as the dialog lives.
    QMap<EEXPORT_MODE, EEXPORT_FORMAT> m_chosenFormats;
    float m_mp4Quality = 50.0f;
    float m_webmQuality = 84.0f;
    float m_jpegQuality = 75.0f;
};
