// Runs the tst_*.qml files of this folder under Qt Quick Test with the program's QML
// types, style and compiled-in interface, in a fresh home folder that also holds a small
// recording for the tests that open one.

#include "AppStart.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "imageview/PaletteImageProvider.h"
#include "functions/FunctionChipImageProvider.h"
#include "layout/ModuleOptions.h"
#include "modules/MeasurementFunctionsModule.h"

#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/reduce/CalPack.h"
#include "zvk/reduce/TagFile.h"
#include "zvk/imaging/Pipeline.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFuture>
#include <QQmlContext>
#include <QStringList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>
#include <QtTest/qtestcase.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kRecordingWidth = 16;
constexpr uint32_t kRecordingHeight = 12;
constexpr uint32_t kRecordingFrames = 8;

// A few tag definitions for the add-tag dialog; the program itself starts with none.
void fillTagDictionary()
{
    zvk::CTagFile& dictionary = *zvk::GetTagFile();
    const auto add = [&dictionary](const char* name, const char* description, zvk::CTagEntry::TEXT_VALUES_MODE mode,
                                   std::initializer_list<const char*> values) {
        zvk::CTagEntry entry;
        entry.SetName(name);
        entry.SetDescription(description);
        entry.SetTextValuesMode(mode);
        for (const char* v : values)
            entry.AddTextValue(v);
        dictionary.AddTagEntry(entry);
    };
    add("ZTEST_CAMERA", "Camera model name", zvk::CTagEntry::Disabled, {});
    add("ZTEST_GAIN_%Sub-Frame%", "Detector gain", zvk::CTagEntry::Disabled, {});
    add("ZTEST_MODE", "Camera mode", zvk::CTagEntry::UseAsBounds, {"HIGH", "LOW"});
    add("ZTEST_SITE", "Test site", zvk::CTagEntry::UseAsSuggestions, {"North", "South"});
    dictionary.Sort();
}

// uint16 frames whose pixels differ from frame to frame, so that playback shows a change.
bool writeRecording(const QString& path)
{
    zvk::file::CFITSFile writer;
    if (!writer.Create(zvk::fileSystem(), path.toStdString(), kRecordingWidth, kRecordingHeight, zvk::UInt16))
        return false;
    std::vector<uint16_t> pixels(kRecordingWidth * kRecordingHeight);
    for (uint32_t frame = 0; frame < kRecordingFrames; ++frame) {
        for (uint32_t y = 0; y < kRecordingHeight; ++y) {
            for (uint32_t x = 0; x < kRecordingWidth; ++x)
                pixels[y * kRecordingWidth + x] = static_cast<uint16_t>(1000 + 250 * frame + 20 * y + x);
        }
        const zvk::TypedImageView view{zvk::UInt16, pixels.data(), kRecordingWidth, kRecordingHeight, 1,
            kRecordingWidth * 2u, uint64_t{kRecordingWidth} * kRecordingHeight * 2u};
        if (!writer.PutFrame(view))
            return false;
    }
    return writer.Close();
}

// A test function that hangs would otherwise run until ctest's timeout kills the program,
// and the log would end with the last function that passed. The watchdog ends the program
// first, naming the function that has not returned. Qt Test's own watchdog does not watch
// Qt Quick tests.
class FunctionWatchdog {
public:
    explicit FunctionWatchdog(std::chrono::seconds limit)
        : m_thread([this, limit] { watch(limit); })
    {
    }
    ~FunctionWatchdog()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void watch(std::chrono::seconds limit)
    {
        using Clock = std::chrono::steady_clock;
        const char* current = nullptr;
        auto since = Clock::now();
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Qt Quick Test keeps each function's name in one interned string, so a new
            // pointer is a new function.
            const char* function = QTest::currentTestFunction();
            if (function != current) {
                current = function;
                since = Clock::now();
            } else if (Clock::now() - since > limit) {
                std::fprintf(stderr, "FAIL!  : %s() has not returned after %lld s; the run stops here\n",
                    current ? current : "(before the first or after the last test function)",
                    static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// Well above the slowest function on a loaded two-core machine, well below ctest's timeout;
// VELMORA_QML_FUNCTION_TIMEOUT (seconds) sets another, as the watchdog's own test does.
std::chrono::seconds functionTimeLimit()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELMORA_QML_FUNCTION_TIMEOUT", &ok);
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 120);
}

}  // namespace

// What the tests read of C++ objects that QML does not see.
class TestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList pipelineFilters READ pipelineFilters NOTIFY pipelineFiltersChanged)
    Q_PROPERTY(int pipelineReplies READ pipelineReplies NOTIFY pipelineFiltersChanged)
public:
    /// A functions module over `registry`, as the layout code makes one; the support object
    /// keeps it until the run ends.
    Q_INVOKABLE QObject* createFunctionsModule(QObject* registry)
    {
        ModuleOptions options(nullptr);
        options.setHasOstrixModel(true);
        options.setOstrixModel(qobject_cast<OstrixModel*>(registry));
        auto* module = new MeasurementFunctionsModule(QStringLiteral("Measurement Functions 1"), &options);
        module->setParent(this);
        return module;
    }

    /// The playback timer's interval in milliseconds; -1 for anything but a player.
    Q_INVOKABLE int timerInterval(QObject* player) const
    {
        const auto* model = qobject_cast<FilePlayerModel*>(player);
        return model ? model->timerInterval() : -1;
    }

    /// Asks the document's worker for the names of its pipeline's filters in chain order;
    /// the answer arrives as `pipelineFilters` when `pipelineReplies` goes up. The GUI
    /// thread must not wait here: the worker may itself be waiting for it. False for
    /// anything but a document.
    Q_INVOKABLE bool askPipelineFilters(QObject* document)
    {
        auto* model = qobject_cast<DocumentModel*>(document);
        if (!model || !model->worker())
            return false;
        DocumentModelWorker* worker = model->worker();
        worker->run([worker] {
                  QStringList names;
                  const zvk::ir::CPipeline* pipeline = worker->pipeline();
                  for (uint32_t i = 0; i < pipeline->numFilters(); ++i) {
                      const auto filter = pipeline->filterAt(i);
                      names.append(filter ? QString::fromStdString(filter->name()) : QString());
                  }
                  return names;
              })
            .then(this, [this](const QStringList& names) {
                m_pipelineFilters = names;
                ++m_pipelineReplies;
                emit pipelineFiltersChanged();
            });
        return true;
    }

    /// The "qrc:" URLs of every QML file in the resource folder `folder` (":/...") and below,
    /// sorted. Variants in "+selector" folders are left out: the engine picks them in place
    /// of the plain file, and on their own they miss the types beside the plain one.
    Q_INVOKABLE QStringList qmlFilesUnder(const QString& folder) const
    {
        QStringList urls;
        QDirIterator it(folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QStringLiteral("/+")))
                urls.append(QStringLiteral("qrc") + path);
        }
        urls.sort();
        return urls;
    }

    /// The folder a test saves its screenshots into (VELMORA_SCREENSHOT_DIR, created when
    /// missing); empty when the variable is not set.
    Q_INVOKABLE QString screenshotFolder() const
    {
        const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        return folder;
    }

    /// The visible Qt Quick Dialogs implementation (the popup Qt shows in place of a native
    /// dialog) in the window of `item`; null when none is shown. Qt parents it to the window
    /// and tells QML nothing of it.
    Q_INVOKABLE QObject* shownDialogImplementation(QQuickItem* item) const
    {
        QQuickWindow* window = item ? item->window() : nullptr;
        if (!window)
            return nullptr;
        for (QObject* child : window->findChildren<QObject*>()) {
            if ((child->inherits("QQuickFileDialogImpl") || child->inherits("QQuickFolderDialogImpl"))
            && child->property("visible").toBool())
                return child;
        }
        return nullptr;
    }

    /// Writes a calibration pack that holds no calibration, only NUC tables of 4 x 3 pixels
    /// for preset 0, into a temporary folder kept to the end of the run; its file URL.
    Q_INVOKABLE QString writeNucOnlyPack()
    {
        zvk::CCalPack pack;
        pack.nuc(0, true)->Create(4, 3, 0, true, true, true, true);
        const QString path = m_folder.filePath(QStringLiteral("nucs.xcalpk"));
        return pack.Save(zvk::fileSystem(), path.toStdString()) ? QUrl::fromLocalFile(path).toString() : QString();
    }

    /// The URL of a folder with nothing in it, made in the temporary folder kept to the end of
    /// the run.
    Q_INVOKABLE QString emptyFolderUrl()
    {
        const QString path = m_folder.filePath(QStringLiteral("empty"));
        return QDir().mkpath(path) ? QUrl::fromLocalFile(path).toString() : QString();
    }

    QStringList pipelineFilters() const { return m_pipelineFilters; }
    int pipelineReplies() const { return m_pipelineReplies; }

signals:
    void pipelineFiltersChanged();

private:
    QStringList m_pipelineFilters;
    int m_pipelineReplies = 0;
    QTemporaryDir m_folder;
};

class Setup : public QObject {
    Q_OBJECT
public:
    Setup()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
        QDir().mkpath(home.path() + "/run");
        QFile::setPermissions(home.path() + "/run",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toLocal8Bit());
        setApplicationIdentity();
        fillTagDictionary();
        const QString path = home.path() + QStringLiteral("/recording.fts");
        // An empty URL makes the tests that need the recording fail at their first check.
        if (writeRecording(path))
            recordingUrl = QUrl::fromLocalFile(path).toString();
        else
            qWarning("Could not write the test recording %s", qPrintable(path));
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        setupStyle(nullptr, *engine);
        // Types are registered once per process, image providers once per engine.
        if (registered) {
            engine->addImageProvider(QStringLiteral("function_chip"), new FunctionChipImageProvider());
            engine->addImageProvider(QStringLiteral("preview"), new PreviewImageProvider());
            engine->addImageProvider(QStringLiteral("palettes"), new PaletteImageProvider());
        } else {
            registerAllQmlTypes(*engine);
        }
        registered = true;
        engine->rootContext()->setContextProperty(QStringLiteral("testRecordingUrl"), recordingUrl);
        engine->rootContext()->setContextProperty(QStringLiteral("testSupport"), &support);
    }

private:
    QTemporaryDir home;
    QString recordingUrl;
    TestSupport support;
    bool registered = false;
    FunctionWatchdog watchdog{functionTimeLimit()};
};

QUICK_TEST_MAIN_WITH_SETUP(velmora_qml, Setup)

#include "QmlTestMain.moc"
