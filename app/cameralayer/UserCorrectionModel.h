/*
 * Holds the values a correction screen binds to, and counters of the accept and save requests.
 * Most properties sit directly on public fields: a write through the property system stores a
 * differing value and emits the signal its group shares, whereas a C++ write to the field is
 * silent and leaves the signal to the writer. The state goes through its setter instead, and the
 * workflow requests are small steps on top of that. Per-preset counts live in separate objects,
 * kept in a list model that is created once with the model.
 */
#pragma once
/// \file
/// Stand-in of the camera layer's user-correction workflow: the states, settings, abilities
/// and per-preset counts the correction window shows, with nothing behind them.

#include <QObject>

class ObjectListModel;

/// One preset's counts of a correction run. The camera layer (or a test) sets them.
class UserCorrectionPresetEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(int preset MEMBER preset NOTIFY changed)
    Q_PROPERTY(int curFrame MEMBER curFrame NOTIFY changed)
    Q_PROPERTY(int numBadPixels MEMBER numBadPixels NOTIFY changed)
    Q_PROPERTY(int numExistingBadPixels MEMBER numExistingBadPixels NOTIFY changed)
    Q_PROPERTY(int numFactoryBadPixels MEMBER numFactoryBadPixels NOTIFY changed)
    Q_PROPERTY(int numNewBadPixels MEMBER numNewBadPixels NOTIFY changed)
    Q_PROPERTY(int numPixelsBelowADMinSrc1 MEMBER numPixelsBelowADMinSrc1 NOTIFY changed)
    Q_PROPERTY(int numPixelsAboveADMaxSrc1 MEMBER numPixelsAboveADMaxSrc1 NOTIFY changed)
    Q_PROPERTY(int numPixelsBelowADMinSrc2 MEMBER numPixelsBelowADMinSrc2 NOTIFY changed)
    Q_PROPERTY(int numPixelsAboveADMaxSrc2 MEMBER numPixelsAboveADMaxSrc2 NOTIFY changed)
    Q_PROPERTY(int numPixelsBelowGainMin MEMBER numPixelsBelowGainMin NOTIFY changed)
    Q_PROPERTY(int numPixelsAboveGainMax MEMBER numPixelsAboveGainMax NOTIFY changed)
    Q_PROPERTY(int numTwinklingPixels MEMBER numTwinklingPixels NOTIFY changed)

public:
    explicit UserCorrectionPresetEntry(QObject* parent = nullptr) : QObject(parent) {}

    // Set from the argument of addPreset, which does not look for an entry that already has the
    // number.
    int preset = 0;
    int curFrame = 0;
    // Stored as given: nothing here derives it from the counts by cause below, so whoever sets
    // those sets this one separately.
    int numBadPixels = 0;
    int numExistingBadPixels = 0;
    int numFactoryBadPixels = 0;
    int numNewBadPixels = 0;
    int numPixelsBelowADMinSrc1 = 0;
    int numPixelsAboveADMaxSrc1 = 0;
    int numPixelsBelowADMinSrc2 = 0;
    int numPixelsAboveADMaxSrc2 = 0;
    int numPixelsBelowGainMin = 0;
    int numPixelsAboveGainMax = 0;
    int numTwinklingPixels = 0;

signals:
    // One signal serves all the fields. After writing several of them from C++, emitting it once
    // is enough for bound views to read the whole entry again.
    void changed();
};

/// The user-correction model a live document's `realtime` object offers. This program has
/// no camera layer: the stand-in keeps whatever it is told and moves through its states
/// only when asked (`start`, `next`, `cancel`, `discard`, `recompute`, or `nucState`
/// written by a test); it acquires and computes nothing. GUI-thread object.
class UserCorrectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ENUC_TYPE nucType MEMBER m_nucType NOTIFY nucTypeChanged)
    Q_PROPERTY(ENUC_STATE nucState READ nucState WRITE setNucState NOTIFY nucStateChanged)
    Q_PROPERTY(ENUC_RESULT nucResult MEMBER m_nucResult NOTIFY nucResultChanged)
    Q_PROPERTY(int numFrames MEMBER numFrames NOTIFY settingsChanged)
    Q_PROPERTY(int twinklerNumFrames MEMBER twinklerNumFrames NOTIFY settingsChanged)
    Q_PROPERTY(bool useFactoryBadPixels MEMBER useFactoryBadPixels NOTIFY settingsChanged)
    Q_PROPERTY(bool detectADBadPixels MEMBER detectADBadPixels NOTIFY settingsChanged)
    Q_PROPERTY(int adMin MEMBER adMin NOTIFY settingsChanged)
    Q_PROPERTY(int adMax MEMBER adMax NOTIFY settingsChanged)
    Q_PROPERTY(bool detectGainBadPixels MEMBER detectGainBadPixels NOTIFY settingsChanged)
    Q_PROPERTY(double gainMin MEMBER gainMin NOTIFY settingsChanged)
    Q_PROPERTY(double gainMax MEMBER gainMax NOTIFY settingsChanged)
    Q_PROPERTY(bool detectTwinklingPixels MEMBER detectTwinklingPixels NOTIFY settingsChanged)
    Q_PROPERTY(int twinklingPixelDelta MEMBER twinklingPixelDelta NOTIFY settingsChanged)
    Q_PROPERTY(bool keepExistingBadPixels MEMBER keepExistingBadPixels NOTIFY settingsChanged)
    Q_PROPERTY(bool canNext MEMBER canNext NOTIFY abilitiesChanged)
    Q_PROPERTY(bool canDetectBadPixels MEMBER canDetectBadPixels NOTIFY abilitiesChanged)
    Q_PROPERTY(bool canDetectADBadPixels MEMBER canDetectADBadPixels NOTIFY abilitiesChanged)
    Q_PROPERTY(bool canDetectGainBadPixels MEMBER canDetectGainBadPixels NOTIFY abilitiesChanged)
    Q_PROPERTY(bool canDetectTwinklingPixels MEMBER canDetectTwinklingPixels NOTIFY abilitiesChanged)
    Q_PROPERTY(bool canUseFactoryBadPixels MEMBER canUseFactoryBadPixels NOTIFY abilitiesChanged)
    Q_PROPERTY(bool haveSourceOne MEMBER haveSourceOne NOTIFY abilitiesChanged)
    Q_PROPERTY(bool haveSourceTwo MEMBER haveSourceTwo NOTIFY abilitiesChanged)
    Q_PROPERTY(bool haveTwinklerSource MEMBER haveTwinklerSource NOTIFY abilitiesChanged)
    Q_PROPERTY(int currentPreset MEMBER currentPreset NOTIFY abilitiesChanged)
    Q_PROPERTY(int numPixels MEMBER numPixels NOTIFY abilitiesChanged)
    Q_PROPERTY(ObjectListModel* nucPresets READ nucPresets CONSTANT)
    Q_PROPERTY(int acceptCount READ acceptCount NOTIFY operationsChanged)
    Q_PROPERTY(int saveCount READ saveCount NOTIFY operationsChanged)

public:
    enum ENUC_TYPE { DEFAULT, ONE_POINT, TWO_POINT, UPDATE_OFFSET, BAD_PIXEL_DETECTION };
    // Registers the enum with the meta-object system, which lets QML use the names as well as the
    // values.
    Q_ENUM(ENUC_TYPE)
    enum ENUC_STATE {
        NOT_STARTED,
        WAIT_SOURCE_ONE,
        // Calling next does nothing here; the run goes on when someone writes nucState.
        ACQUIRE_SOURCE_ONE,
        // Entered by writing nucState; from here next leads to ACQUIRE_SOURCE_TWO.
        WAIT_SOURCE_TWO,
        ACQUIRE_SOURCE_TWO,
        ACQUIRE_TWINKLER_SOURCE,
        // Entered from any state by recompute, and left only by another request or a written
        // state.
        COMPUTING_COEFFS,
        DONE,
        CANCELED
    };
    Q_ENUM(ENUC_STATE)
    enum ENUC_RESULT { SUCCESS, CANCELED_BY_USER, FAILED_TO_DOWNLOAD_FACTORY_BPL, FAILED_TO_ACQUIRE_FRAMES };
    Q_ENUM(ENUC_RESULT)

    explicit UserCorrectionModel(QObject* parent = nullptr);

    ENUC_STATE nucState() const { return m_nucState; }
    // Accepts any state from any state. The order of a run is kept by start and next, not here.
    void setNucState(ENUC_STATE state);
    ObjectListModel* nucPresets() const { return m_nucPresets; }
    /// Appends an entry for `preset` to `nucPresets` and returns it.
    Q_INVOKABLE UserCorrectionPresetEntry* addPreset(int preset);
    // Counts the calls of accept in whatever state they come. Neither init nor discard resets it,
    // so a test compares it with an earlier reading.
    int acceptCount() const { return m_acceptCount; }
    int saveCount() const { return m_saveCount; }

    /// Back to NOT_STARTED with a successful result.
    Q_INVOKABLE void init();
    /// NOT_STARTED or CANCELED to WAIT_SOURCE_ONE.
    Q_INVOKABLE void start();
    /// From waiting for a source to acquiring it.
    Q_INVOKABLE void next();
    // Works from any state, DONE included, and emits nucResultChanged even when the result already
    // was CANCELED_BY_USER.
    Q_INVOKABLE void cancel();
    // Unlike init, this leaves nucResult alone: after a cancel and a discard the state is
    // NOT_STARTED while the result still reads CANCELED_BY_USER.
    Q_INVOKABLE void discard();
    Q_INVOKABLE void discardAndRestart();
    // Leaves the state where it is; only acceptCount moves.
    Q_INVOKABLE void accept();
    Q_INVOKABLE void save();
    Q_INVOKABLE void recompute();

    // The settings down to keepExistingBadPixels are stored as given, without a check against the
    // abilities below or against each other.
    int numFrames = 100;
    int twinklerNumFrames = 100;
    bool useFactoryBadPixels = false;
    bool detectADBadPixels = false;
    int adMin = 0;
    int adMax = 16383;
    bool detectGainBadPixels = false;
    double gainMin = 0.5;
    double gainMax = 2.0;
    bool detectTwinklingPixels = false;
    int twinklingPixelDelta = 50;
    bool keepExistingBadPixels = false;
    // Advice for the view: next does not read it and goes by nucState alone.
    bool canNext = true;
    bool canDetectBadPixels = true;
    bool canDetectADBadPixels = true;
    bool canDetectGainBadPixels = true;
    bool canDetectTwinklingPixels = true;
    bool canUseFactoryBadPixels = true;
    // The three source flags are set from outside; moving to an acquiring state does not touch
    // them.
    bool haveSourceOne = false;
    bool haveSourceTwo = false;
    bool haveTwinklerSource = false;
    int currentPreset = 0;
    int numPixels = 0;

signals:
    void nucTypeChanged();
    void nucStateChanged();
    void nucResultChanged();
    void settingsChanged();
    void abilitiesChanged();
    void operationsChanged();

private:
    // Has no C++ accessor, so other classes reach it through the property system.
    ENUC_TYPE m_nucType = DEFAULT;
    ENUC_STATE m_nucState = NOT_STARTED;
    ENUC_RESULT m_nucResult = SUCCESS;
    // A child of this model, created in the constructor and not replaced later, as the CONSTANT
    // property promises.
    ObjectListModel* m_nucPresets;
    int m_acceptCount = 0;
    int m_saveCount = 0;
};
