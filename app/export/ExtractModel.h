#pragma once
/// \file
/// `ExtractModel`: the choices of the extract dialog (presets, range, decimation, output
/// folder and name) and the requests it makes of its document.

#include <QObject>
#include <QPointer>
#include <QString>

class DocumentModel;
Q_MOC_INCLUDE("document/DocumentModel.h")

/// Created in QML by the extract dialog; GUI thread only. Setters store and notify only on
/// a change; there is no range test, the worker refuses what it cannot extract.
class ExtractModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(EEXTRACT_PRESET preset READ preset WRITE setPreset NOTIFY presetChanged)
    Q_PROPERTY(EEXTRACT_RANGE range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(int decimation READ decimation WRITE setDecimation NOTIFY decimationChanged)
    Q_PROPERTY(QString outputDir READ outputDir WRITE setOutputDir NOTIFY outputDirChanged)
    Q_PROPERTY(QString outputDirUri READ outputDirUri WRITE setOutputDirUri NOTIFY outputDirChanged)
    Q_PROPERTY(QString outputName READ outputName WRITE setOutputName NOTIFY outputNameChanged)

public:
    enum EEXTRACT_PRESET : int32_t {
        PRESET_ALL = -1,
        PRESET_ACTIVE = -3,
    };
    Q_ENUM(EEXTRACT_PRESET)

    enum EEXTRACT_RANGE : int32_t {
        RANGE_ENTIRE_FILE = 0,
        RANGE_PLAY_LIMITS = 1,
    };
    Q_ENUM(EEXTRACT_RANGE)

    explicit ExtractModel(QObject* parent = nullptr);

    DocumentModel* documentModel() const { return m_document; }
    void setDocumentModel(DocumentModel* document);
    EEXTRACT_PRESET preset() const { return m_preset; }
    void setPreset(EEXTRACT_PRESET preset);
    EEXTRACT_RANGE range() const { return m_range; }
    void setRange(EEXTRACT_RANGE range);
    int decimation() const { return m_decimation; }
    void setDecimation(int decimation);
    /// The folder as a local path with native separators.
    QString outputDir() const;
    /// Takes a local path with native or "/" separators.
    void setOutputDir(const QString& folder);
    /// The stored folder URL text.
    QString outputDirUri() const { return m_outputDirUri; }
    void setOutputDirUri(const QString& uri);
    QString outputName() const { return m_outputName; }
    void setOutputName(const QString& name);

    /// Hands the extraction to the document; nothing without one.
    Q_INVOKABLE void start();
    /// The document's export stop; nothing without a document.
    Q_INVOKABLE void stop();
    /// Whether the file an extraction would write exists; false without a document or
    /// without an open recording.
    Q_INVOKABLE bool checkIfOutputExists() const;

signals:
    void documentModelChanged();
    void presetChanged();
    void rangeChanged();
    void decimationChanged();
    void outputDirChanged();
    void outputNameChanged();

private:
    /// The output as a file URL text without extension.
    QString outputUrl() const;

    QPointer<DocumentModel> m_document;
    EEXTRACT_PRESET m_preset = PRESET_ACTIVE;
    EEXTRACT_RANGE m_range = RANGE_PLAY_LIMITS;
    int m_decimation = 1;
    QString m_outputDirUri;
    QString m_outputName;
};
