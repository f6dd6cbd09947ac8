#pragma once
/// \file
/// The user radiometric calibration under edit: a Kelo calibration with one page per preset
/// and eight NUC slots, loaded from and saved to calibration files, packs and imagery files.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>

#include "toolkit/ObjectListModel.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/NucFile.h"

class ColorBlindSafePaletteModel;
class DocumentModel;
class FovCalculatorModel;
class SafTagsLookupListModel;
class UserCalibrationBatchApplyModel;
class UserCalibrationGraph;
class UserCalibrationNucModel;
class UserCalibrationPageModel;
class UserCalibrationReflectedRadianceModel;
class UserCalibrationResponseModel;
class UserCalibrationRowModel;
class UserCalibrationTagListModel;

/// The QML-facing owner of one calibration while it is built or edited. Sub-models (pages,
/// NUC slots) are its QObject children and read and write the calibration through it.
///
/// URL arguments are QML URL texts ("file:" URLs or plain paths). File operations report
/// failure only by a false result; nothing is logged or shown here. A failed load leaves
/// the model exactly as it was. GUI-thread object, except `applyToImagerFile`, which may run
/// on a pool thread while the model is left unchanged.
class UserCalibrationModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("usercal/FovCalculatorModel.h")
    Q_MOC_INCLUDE("usercal/UserCalibrationBatchApplyModel.h")
    Q_MOC_INCLUDE("usercal/SafTagsLookupListModel.h")
    Q_MOC_INCLUDE("usercal/UserCalibrationTagListModel.h")
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)
    Q_PROPERTY(QString filename READ filename NOTIFY urlChanged)
    Q_PROPERTY(FILE_TYPE fileType READ fileType NOTIFY fileTypeChanged)
    Q_PROPERTY(QString fileTypeString READ fileTypeString NOTIFY fileTypeChanged)
    Q_PROPERTY(bool canContainNucs READ canContainNucs NOTIFY fileTypeChanged)
    Q_PROPERTY(bool canConvertToPack READ canConvertToPack NOTIFY fileTypeChanged)
    Q_PROPERTY(int numPages READ numPages WRITE setNumPages NOTIFY numPagesChanged)
    Q_PROPERTY(bool hasCal READ hasCal NOTIFY hasCalChanged)
    Q_PROPERTY(ObjectListModel* pages READ pages CONSTANT)
    Q_PROPERTY(ObjectListModel* rows READ rows CONSTANT)
    Q_PROPERTY(ObjectListModel* additionalResponses READ additionalResponses CONSTANT)
    Q_PROPERTY(ObjectListModel* nucs READ nucs CONSTANT)
    Q_PROPERTY(ObjectListModel* graphs READ graphs CONSTANT)
    Q_PROPERTY(UserCalibrationTagListModel* tags READ tags NOTIFY tagsChanged)
    Q_PROPERTY(SafTagsLookupListModel* safTagsLookupListModel READ safTagsLookupListModel CONSTANT)
    Q_PROPERTY(FovCalculatorModel* fovCalculatorModel READ fovCalculatorModel CONSTANT)
    Q_PROPERTY(UserCalibrationBatchApplyModel* batchApply READ batchApply CONSTANT)
    Q_PROPERTY(ColorBlindSafePaletteModel* modtranSafePaletteModel READ modtranSafePaletteModel CONSTANT)
    Q_PROPERTY(ColorBlindSafePaletteModel* responsesSafePaletteModel READ responsesSafePaletteModel CONSTANT)
    Q_PROPERTY(bool commonTPFactValid READ commonTPFactValid WRITE setCommonTPFactValid
                   NOTIFY commonTPFactValidChanged)
    Q_PROPERTY(double commonTPFact READ commonTPFact WRITE setCommonTPFact NOTIFY commonTPFactChanged)
    Q_PROPERTY(double defaultEmissivity READ defaultEmissivity WRITE setDefaultEmissivity
                   NOTIFY defaultEmissivityChanged)
    Q_PROPERTY(UserCalibrationReflectedRadianceModel* defaultReflectedRadiance READ defaultReflectedRadiance CONSTANT)
    Q_PROPERTY(bool useDefaultEmissivity READ useDefaultEmissivity WRITE setUseDefaultEmissivity
                   NOTIFY useDefaultEmissivityChanged)
    Q_PROPERTY(bool useDefaultReflectedRadiance READ useDefaultReflectedRadiance WRITE setUseDefaultReflectedRadiance
                   NOTIFY useDefaultReflectedRadianceChanged)
    Q_PROPERTY(ESPECTRAL_RESPONSE_TYPE spectralResponseType READ spectralResponseType NOTIFY spectralResponseTypeChanged)
    Q_PROPERTY(int specRespMethodIndex READ specRespMethodIndex WRITE setSpecRespMethodIndex
                   NOTIFY specRespMethodIndexChanged)
    Q_PROPERTY(QStringList specRespMethodNames READ specRespMethodNames CONSTANT)
    Q_PROPERTY(QString spectralResponseUrl READ spectralResponseUrl NOTIFY spectralResponseUrlChanged)
    Q_PROPERTY(ERESPONSE_STATUS spectralResponseStatus READ spectralResponseStatus NOTIFY spectralResponseStatusChanged)
    Q_PROPERTY(QString spectralResponseStatusString READ spectralResponseStatusString
                   NOTIFY spectralResponseStatusChanged)
    Q_PROPERTY(double tophatStart READ tophatStart WRITE setTophatStart NOTIFY tophatStartChanged)
    Q_PROPERTY(double tophatEnd READ tophatEnd WRITE setTophatEnd NOTIFY tophatEndChanged)
    Q_PROPERTY(double tophatIncrement READ tophatIncrement WRITE setTophatIncrement NOTIFY tophatIncrementChanged)
    Q_PROPERTY(QString modtranUrl READ modtranUrl WRITE setModtranUrl NOTIFY modtranUrlChanged)
    Q_PROPERTY(bool modtranUseTotalTrans READ modtranUseTotalTrans WRITE setModtranUseTotalTrans
                   NOTIFY modtranUseTotalTransChanged)
    Q_PROPERTY(bool modtranUsePathThermal READ modtranUsePathThermal WRITE setModtranUsePathThermal
                   NOTIFY modtranUsePathThermalChanged)
    Q_PROPERTY(ERESPONSE_STATUS modtranStatus READ modtranStatus NOTIFY modtranStatusChanged)
    Q_PROPERTY(QString modtranStatusString READ modtranStatusString NOTIFY modtranStatusChanged)
    Q_PROPERTY(bool bandpassOverride READ bandpassOverride WRITE setBandpassOverride NOTIFY bandpassOverrideChanged)
    Q_PROPERTY(double bandpassOverrideLow READ bandpassOverrideLow WRITE setBandpassOverrideLow
                   NOTIFY bandpassOverrideLowChanged)
    Q_PROPERTY(double bandpassOverrideHigh READ bandpassOverrideHigh WRITE setBandpassOverrideHigh
                   NOTIFY bandpassOverrideHighChanged)
    Q_PROPERTY(double bandpassLow READ bandpassLow NOTIFY bandpassChanged)
    Q_PROPERTY(double bandpassHigh READ bandpassHigh NOTIFY bandpassChanged)
    Q_PROPERTY(bool fovValid READ fovValid WRITE setFovValid NOTIFY fovValidChanged)
    Q_PROPERTY(double fovHorz READ fovHorz WRITE setFovHorz NOTIFY fovHorzChanged)
    Q_PROPERTY(double fovVert READ fovVert WRITE setFovVert NOTIFY fovVertChanged)
    Q_PROPERTY(bool slantRangeValid READ slantRangeValid WRITE setSlantRangeValid NOTIFY slantRangeValidChanged)
    Q_PROPERTY(double slantRange READ slantRange WRITE setSlantRange NOTIFY slantRangeChanged)
    Q_PROPERTY(DocumentModel* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(ObjectListModel* rois READ rois CONSTANT)
    Q_PROPERTY(QStringList roiNames READ roiNames NOTIFY roiNamesChanged)
    Q_PROPERTY(int roiIndex READ roiIndex WRITE setRoiIndex NOTIFY roiIndexChanged)
    Q_PROPERTY(bool dataIsBeingGrabbedForARow READ dataIsBeingGrabbedForARow NOTIFY dataIsBeingGrabbedForARowChanged)

public:
    /// The kind of file the calibration came from and is saved as.
    enum FILE_TYPE { Cal = 0, CalPack = 1, NucPack = 2, ImagerFile = 3 };
    Q_ENUM(FILE_TYPE)

    enum ESPECTRAL_RESPONSE_TYPE { Tophat = 0, File = 1 };
    Q_ENUM(ESPECTRAL_RESPONSE_TYPE)
    /// The load statuses of response files (as UserCalibrationResponseModel::ESTATUS).
    enum ERESPONSE_STATUS {
        Okay = 0,
        NotLoaded = 1,
        NotFound = 2,
        ReadFailed = 3,
        HasNegativeValues = 4,
        HasValuesGreaterThanOne = 5,
        HasDuplicateWavelengths = 6,
        NotEnoughValues = 7
    };
    Q_ENUM(ERESPONSE_STATUS)

    static constexpr int kNumPresets = 8;
    /// Graph refresh flags of the response curves, for every page.
    static constexpr uint kResponseGraphs = 1;
    static constexpr uint kTotalTransGraphs = 2;
    static constexpr uint kPathThermalGraphs = 4;
    static constexpr uint kAdditionalResponseGraphs = 8;

    explicit UserCalibrationModel(QObject* parent = nullptr);
    ~UserCalibrationModel() override;

    bool dirty() const { return m_dirty; }
    QString url() const { return m_url; }
    /// The last component of `url`, empty without one.
    QString filename() const;
    FILE_TYPE fileType() const { return m_fileType; }
    QString fileTypeString() const;
    bool canContainNucs() const { return m_fileType != Cal; }
    bool canConvertToPack() const { return m_fileType == Cal; }
    int numPages() const { return m_pages->size(); }
    /// Adds or removes pages at the end; the count is held to 0..8.
    void setNumPages(int count);
    bool hasCal() const { return m_hasCal; }

    ObjectListModel* pages() const { return m_pages; }
    ObjectListModel* rows() const { return m_rows; }
    ObjectListModel* additionalResponses() const { return m_additionalResponses; }
    ObjectListModel* nucs() const { return m_nucs; }
    ObjectListModel* graphs() const { return m_graphs; }
    ColorBlindSafePaletteModel* modtranSafePaletteModel() const { return m_modtranPalette; }
    /// The tags common to all presets.
    UserCalibrationTagListModel* tags() const { return m_tags; }
    /// The tag dictionary as it was when the model was made.
    SafTagsLookupListModel* safTagsLookupListModel() const { return m_safTagsLookup; }
    /// The field-of-view calculator; it follows the calibration's document and line ROIs.
    FovCalculatorModel* fovCalculatorModel() const { return m_fovCalculator; }
    /// The queue of imagery files that receive this calibration.
    UserCalibrationBatchApplyModel* batchApply() const { return m_batchApply; }
    ColorBlindSafePaletteModel* responsesSafePaletteModel() const { return m_responsesPalette; }

    /// Page 0's TP factor and flag (false and 0 with no pages); writing sets every page.
    bool commonTPFactValid() const;
    void setCommonTPFactValid(bool valid);
    double commonTPFact() const;
    void setCommonTPFact(double value);

    /// The emissivity and reflected radiance new rows start with, stored in the settings;
    /// while their use flag is on they also reach every row.
    double defaultEmissivity() const { return m_defaultEmissivity; }
    void setDefaultEmissivity(double emissivity);
    UserCalibrationReflectedRadianceModel* defaultReflectedRadiance() const { return m_defaultReflectedRadiance; }
    /// Copies `value` into the default, and into every row while it is in use.
    Q_INVOKABLE void setDefaultReflectedRadiance(UserCalibrationReflectedRadianceModel* value);
    bool useDefaultEmissivity() const { return m_useDefaultEmissivity; }
    void setUseDefaultEmissivity(bool use);
    bool useDefaultReflectedRadiance() const { return m_useDefaultReflectedRadiance; }
    void setUseDefaultReflectedRadiance(bool use);

    /// A working copy (no parent, the caller's) with the defaults and no measurement.
    Q_INVOKABLE UserCalibrationRowModel* createRow();
    /// Adds the working copy's existing measurements as file points of a new row.
    Q_INVOKABLE void addRow(UserCalibrationRowModel* row);
    /// Moves the row to its place (temperature, then emissivity, then reflected radiance),
    /// or inserts it there when it is not listed.
    Q_INVOKABLE void sortRow(UserCalibrationRowModel* row);
    /// Removes the row and its file points.
    Q_INVOKABLE void removeRow(UserCalibrationRowModel* row);
    Q_INVOKABLE void removeAllRows();
    Q_INVOKABLE bool atLeastOneRowExistsAndAllHavePoints() const;
    /// In-band radiance of a source including the radiance it reflects.
    Q_INVOKABLE double calcRadiance(double temp, double emissivity, int reflType, double reflTemp, double reflEmiss,
                                    double reflConstant) const;
    Q_INVOKABLE double calcReflectedRadiance(double temp, double reflEmissivity, double targetEmissivity) const;
    /// Rebuilds the rows from the file's points, grouping the points of different pages
    /// that describe the same source.
    void CreateRows();
    /// Refills the page model's point list from the rows.
    void UpdatePoints(UserCalibrationPageModel* page);
    void ApplyDefaultEmissivity(double emissivity);
    void ApplyDefaultReflectedRadiance(UserCalibrationReflectedRadianceModel* value);
    /// After a point of page `index` changed: the page's fit, lookup table (with `full`)
    /// and ranges are announced and its curves refreshed.
    void refreshPage(int index, bool full);
    /// Null outside the pages.
    UserCalibrationPageModel* pageModel(int index) const;

    ESPECTRAL_RESPONSE_TYPE spectralResponseType() const;
    /// The method the window shows (0 tophat, 1 file); it may differ from the type after a
    /// failed or emptied file load.
    int specRespMethodIndex() const { return m_specRespMethodIndex; }
    void setSpecRespMethodIndex(int index);
    QStringList specRespMethodNames() const;
    QString spectralResponseUrl() const;
    ERESPONSE_STATUS spectralResponseStatus() const;
    QString spectralResponseStatusString() const;
    /// Micrometres. The tophat setters do nothing while the response is a file, and refuse
    /// a band that is empty or reversed.
    double tophatStart() const { return m_cal.tophatStart; }
    void setTophatStart(double value);
    double tophatEnd() const { return m_cal.tophatEnd; }
    void setTophatEnd(double value);
    double tophatIncrement() const { return m_cal.tophatIncrement; }
    void setTophatIncrement(double value);
    QString modtranUrl() const;
    /// Loads the atmosphere file (an empty url unloads it); `loadModtranFailed` follows any
    /// status but Okay, the unloading's NotFound included.
    void setModtranUrl(const QString& url);
    /// True while no atmosphere file is named.
    bool modtranUseTotalTrans() const;
    void setModtranUseTotalTrans(bool use);
    bool modtranUsePathThermal() const;
    void setModtranUsePathThermal(bool use);
    ERESPONSE_STATUS modtranStatus() const;
    QString modtranStatusString() const;
    bool bandpassOverride() const { return m_cal.bandpassOverride; }
    void setBandpassOverride(bool on);
    double bandpassOverrideLow() const { return m_cal.bandpassOverrideLow; }
    void setBandpassOverrideLow(double value);
    double bandpassOverrideHigh() const { return m_cal.bandpassOverrideHigh; }
    void setBandpassOverrideHigh(double value);
    /// The bandpass in force: the override while it is set, else the response's.
    double bandpassLow() const;
    double bandpassHigh() const;
    bool fovValid() const { return m_cal.fovValid; }
    void setFovValid(bool valid);
    /// Microradians.
    double fovHorz() const { return m_cal.fovHorz; }
    void setFovHorz(double value);
    double fovVert() const { return m_cal.fovVert; }
    void setFovVert(double value);
    bool slantRangeValid() const { return m_cal.slantRangeValid; }
    void setSlantRangeValid(bool valid);
    double slantRange() const { return m_cal.slantRange; }
    void setSlantRange(double value);

    Q_INVOKABLE ERESPONSE_STATUS setSpectralResponseFile(const QString& url);
    /// Refused (nothing changes) for an increment that is not positive and finite or a
    /// start at or past the end.
    Q_INVOKABLE void setSpectralResponseTophat(double start, double end, double inc);
    Q_INVOKABLE void setSpectralResponseTophat(double start, double end) { setSpectralResponseTophat(start, end, 0.001); }
    Q_INVOKABLE ERESPONSE_STATUS setModtranFile(const QString& url, bool useTotalTrans, bool usePathThermal);
    /// Null, nothing added, when the file does not load.
    Q_INVOKABLE UserCalibrationResponseModel* addAdditionalResponse(const QString& url, bool enable);
    Q_INVOKABLE UserCalibrationResponseModel* addAdditionalResponse(const QString& url)
    {
        return addAdditionalResponse(url, true);
    }
    Q_INVOKABLE void removeAdditionalResponse(UserCalibrationResponseModel* response);
    Q_INVOKABLE void removeAllAdditionalResponses();
    /// After a change of the response chain: the rows' radiances and every page follow.
    void UpdateResponse();

    /// A new graph of this calibration named "Graph n" after the graphs kept; the caller
    /// keeps it (or not).
    Q_INVOKABLE UserCalibrationGraph* createGraph();
    /// Gives each page that has enough enabled points for its fit its default graph, once.
    void CheckAutoGraphs();

    /// The document the calibration follows; its measurement ROIs (all but the whole-image
    /// ROI and isotherms) are listed in `rois`, borrowed, never deleted here.
    DocumentModel* document() const;
    void setDocument(DocumentModel* document);
    ObjectListModel* rois() const { return m_rois; }
    QStringList roiNames() const { return m_roiNames; }
    int roiIndex() const { return m_roiIndex; }
    /// -1 (none) or a listed ROI; anything else is ignored.
    void setRoiIndex(int index);
    bool dataIsBeingGrabbedForARow() const;
    /// Marks the working row as taking its counts from the chosen ROI; only for a live
    /// document. A new point (`edit` false) gets its measurements of the document's
    /// presets enabled.
    Q_INVOKABLE void startGrabbingDataForRow(UserCalibrationRowModel* row, bool edit);
    Q_INVOKABLE void stopGrabbingData();

    /// The calibration under edit; the page models refer into it.
    zvk::CKeloFile& cal() { return m_cal; }
    const zvk::CKeloFile& cal() const { return m_cal; }
    /// The NUC slot of `preset`; `preset` must lie in 0..7.
    const zvk::CNucFile& nuc(int preset) const { return m_nuc[preset]; }
    /// False outside 0..7.
    bool nucLoaded(int preset) const;
    bool nucAvailable(int preset) const;
    void setDirty(bool dirty);
    void setHasCal(bool hasCal);

    /// A new calibration of `count` default pages (four when negative, at most eight).
    Q_INVOKABLE void create(int count);
    Q_INVOKABLE void create() { create(-1); }
    /// An empty model: no pages, no calibration.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void revert() { clear(); }
    /// No effect on the model; the window calls it before editing.
    Q_INVOKABLE void prepareToEdit() {}
    /// The window's Apply and Save: the calibration stays as it is and counts as saved, so
    /// closing after it asks nothing more.
    Q_INVOKABLE void apply() { setDirty(false); }

    /// Reads an imagery file, a calibration pack, a legacy SAF calibration or a Kelo file,
    /// in that order of recognition. On failure nothing changes.
    Q_INVOKABLE bool load(const QString& url);
    /// False without a `url`.
    Q_INVOKABLE bool save();
    Q_INVOKABLE bool saveAs(const QString& url);
    /// The calibration without its points, saved as a Kelo file; the model is unchanged.
    Q_INVOKABLE bool exportTemplate(const QString& url);

    /// Nothing when the calibration already has eight pages.
    Q_INVOKABLE void addPage();
    /// Nothing for an index outside the pages.
    Q_INVOKABLE void removePage(int index);

    /// Null outside 0..7.
    Q_INVOKABLE UserCalibrationNucModel* nucAt(int preset) const;
    /// False outside 0..7, for a preset that has no slot, or when the file does not load.
    Q_INVOKABLE bool loadNuc(int preset, const QString& url);
    /// False outside 0..7 or for an empty slot.
    Q_INVOKABLE bool saveNucAs(int preset, const QString& url);
    /// Nothing outside 0..7.
    Q_INVOKABLE void unloadNuc(int preset);

    /// A Kelo calibration becomes a pack with no file name; false (nothing changed) for any
    /// other kind. The second form leaves `dirty` alone.
    Q_INVOKABLE bool convertToPack();
    Q_INVOKABLE bool convertToPackNoDirty();

    Q_INVOKABLE bool extractPage(int page, const QString& url);
    /// Writes one file per page into the folder, named base + "_PS" + page + ".cal".
    Q_INVOKABLE bool extractAllPages(const QString& urlDir, const QString& baseFilename);
    /// Copies page `sourcePage` of the Kelo file into existing page `destPage`.
    Q_INVOKABLE bool importPage(int destPage, const QString& sourceUrl, int sourcePage);
    /// The calibration becomes the Kelo file's; url, kind and NUC slots stay.
    Q_INVOKABLE bool replaceCal(const QString& url);
    /// Writes the calibration and the loaded NUC tables into the imagery file as records.
    Q_INVOKABLE bool applyToImagerFile(const QString& url);

    /// Reads the tags of a SAF header file: switchable tags onto their properties, names
    /// ending in "_N" onto page N, the rest into the common list. False, nothing changed,
    /// when the file is no SAF header. `clearTagsFirst` empties every list and clears the
    /// switchable properties first.
    Q_INVOKABLE bool importSafFile(const QString& filename, bool clearTagsFirst);
    /// Writes the switchable tags that are valid, the common tags and each page's tags
    /// (as name "_" page) into a new SAF header file with room for later tags.
    Q_INVOKABLE bool exportSafFile(const QString& filename);
    /// Empties the common list and every page's; the switchable properties stay.
    Q_INVOKABLE void removeAllAdditionalSafTags();
    /// One tag read from a header, sorted as `importSafFile` says.
    void importTag(const QString& name, const QString& value);

    /// One summary per page of the Kelo file ("Preset 0: 20.0 - 80.0"); empty when it
    /// does not load.
    Q_INVOKABLE QStringList readRangesFromCalFile(const QString& url) const;
    Q_INVOKABLE QStringList readRangesFromCurrentCal() const;
    static QStringList readRangesFromCal(const zvk::CKeloFile& cal);

    /// The local path of a QML URL text, UTF-8 for the file layer.
    static std::string localPath(const QString& url);

    bool event(QEvent* event) override;

signals:
    void dirtyChanged();
    void tagsChanged();
    void urlChanged();
    void fileTypeChanged();
    void numPagesChanged();
    void hasCalChanged();
    void commonTPFactValidChanged();
    void commonTPFactChanged();
    void defaultEmissivityChanged();
    void documentChanged();
    void roiNamesChanged();
    void roiIndexChanged();
    void dataIsBeingGrabbedForARowChanged();
    void spectralResponseTypeChanged();
    void specRespMethodIndexChanged();
    void spectralResponseUrlChanged();
    void spectralResponseStatusChanged();
    void tophatStartChanged();
    void tophatEndChanged();
    void tophatIncrementChanged();
    void modtranUrlChanged();
    void modtranUseTotalTransChanged();
    void modtranUsePathThermalChanged();
    void modtranStatusChanged();
    void loadModtranFailed();
    void bandpassOverrideChanged();
    void bandpassOverrideLowChanged();
    void bandpassOverrideHighChanged();
    void bandpassChanged();
    void fovValidChanged();
    void fovHorzChanged();
    void fovVertChanged();
    void slantRangeValidChanged();
    void slantRangeChanged();
    void useDefaultEmissivityChanged();
    void useDefaultReflectedRadianceChanged();
    /// Asks the graphs to refresh the items the flag bits select, for one page (-1: all).
    void updateGraph(uint flags, int page);

public slots:
    void sizeChangedRois();
    void nameChangedRoi();
    /// A running grab's tick; it writes nothing.
    void timeoutGrabTimer() {}

private:
    // What a load reads before anything of the model changes.
    struct SLoaded;
    bool readImagerFile(const std::string& path, SLoaded& loaded) const;
    bool readPack(const std::string& path, SLoaded& loaded) const;
    void commitLoad(SLoaded& loaded, const QString& url);
    void preCreateOrLoad();
    void postCreateOrLoad();
    void createPages();
    /// The pages, responses, rows, automatic graphs and points made again from the
    /// calibration just read, then `postCreateOrLoad`.
    void rebuildFromCalibration();
    void setUrl(const QString& url);
    void setFileType(FILE_TYPE type);
    void setNucLoaded(int preset, bool loaded);
    void setNucAvailable(int preset, bool available);
    bool savePack(const std::string& path) const;
    bool convert(bool markDirty);
    void readDefaults();
    void createResponses();
    void emitCalibrationWideChanged();
    // A plain setting of the file changed: signal, dirty; hasCal in every case.
    void afterSettingChanged(bool changed, void (UserCalibrationModel::*signal)());
    void afterResponseChanged();
    void emptyRowMeasurements();
    // Everything built over the calibration (rows, pages, responses, graphs) goes.
    void dropCalibrationViews();
    void updateAllPoints();

    zvk::CKeloFile m_cal;
    ObjectListModel* m_rows;
    ObjectListModel* m_pages;
    ObjectListModel* m_additionalResponses;
    ObjectListModel* m_nucs;
    ObjectListModel* m_graphs;
    UserCalibrationTagListModel* m_tags;
    SafTagsLookupListModel* m_safTagsLookup;
    bool m_dirty = false;
    bool m_hasCal = false;
    std::array<bool, kNumPresets> m_nucLoaded{};
    std::array<zvk::CNucFile, kNumPresets> m_nuc;
    std::array<bool, kNumPresets> m_nucAvailable{};
    QString m_url;
    FILE_TYPE m_fileType = Cal;
    ColorBlindSafePaletteModel* m_modtranPalette;
    ColorBlindSafePaletteModel* m_responsesPalette;
    double m_defaultEmissivity = 0.99;
    UserCalibrationReflectedRadianceModel* m_defaultReflectedRadiance;
    bool m_useDefaultEmissivity = false;
    bool m_useDefaultReflectedRadiance = false;
    // The document may close while the calibration still follows it.
    QPointer<DocumentModel> m_document;
    ObjectListModel* m_rois;
    QStringList m_roiNames;
    int m_roiIndex = -1;
    QTimer m_grabTimer;
    QPointer<UserCalibrationRowModel> m_grabbedRow;
    int m_specRespMethodIndex = 0;
    FovCalculatorModel* m_fovCalculator = nullptr;
    UserCalibrationBatchApplyModel* m_batchApply = nullptr;
};
