/*
 * Records generated 16-bit frames into a new imager file, driven by two timers. start() opens the
 * file through createRecording() and writes the first frame; the repeating frame timer then calls
 * writeFrame() until stop() or abort() halts it and starts the single-shot finish timer. Both of
 * these, and a failed write, end in finish(), which closes the file, resets the states and reports
 * the name.
 */
#include "CameraRecord.h"
#include "toolkit/DialogPaths.h"

#include <zvk/DateTime.h>
#include <zvk/File.h>
#include <zvk/Format.h>
#include <zvk/Log.h>
#include <zvk/Path.h>
#include <zvk/files/ImagerFileFactory.h>
#include <zvk/reduce/FrameInfoReduceObject.h>
#include <zvk/reduce/SourceInfoReduceObject.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

CameraRecord::CameraRecord(QObject* parent)
    : QObject(parent),
      m_settings(new CameraRecordSettings(this)),
      m_status(new CameraRecordStatus(this))
{
    connect(&m_frameTimer, &QTimer::timeout, this, &CameraRecord::writeFrame);
    m_finishTimer.setSingleShot(true);
    connect(&m_finishTimer, &QTimer::timeout, this, &CameraRecord::finish);
}

CameraRecord::~CameraRecord()
{
    // A recorder that goes away while recording keeps what it has written.
    if (m_file)
        m_file->Close();
}

// A pixel is 1000 + 7x + 13y + index, so frame 0 runs from 1000 in the first pixel to 1000 + 441 +
// 611 = 2052 in the last. The cast keeps the low 16 bits, so very high indexes wrap to small
// values.
std::vector<uint16_t> CameraRecord::MakeFrame(uint32_t index)
{
    std::vector<uint16_t> pixels(size_t{kFrameWidth} * kFrameHeight);
    for (unsigned y = 0; y < kFrameHeight; ++y)
        for (unsigned x = 0; x < kFrameWidth; ++x)
            pixels[size_t{y} * kFrameWidth + x] = static_cast<uint16_t>(1000 + 7 * x + 13 * y + index);
    return pixels;
}

void CameraRecord::setState(bool& member, bool value)
{
    if (member == value)
        return;
    member = value;
    emit stateChanged();
}

void CameraRecord::prepare() { setState(m_prepared, true); }
void CameraRecord::unprepare() { setState(m_prepared, false); }
void CameraRecord::arm() { setState(m_armed, true); }
void CameraRecord::disarm() { setState(m_armed, false); }

// Only logs and raises the flag; the caller must refuse or end the recording itself.
void CameraRecord::cannotWrite(const std::string& why)
{
    zvk::logger().WriteLine("Camera recording: " + why);
    m_status->unableToWrite = true;
    emit m_status->changed();
}

bool CameraRecord::createRecording()
{
    const QString folder = dialogpaths::localPath(m_directoryUrl);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        cannotWrite(zvk::Format("the recording folder \"{}\" cannot be used", m_directoryUrl.toStdString()));
        return false;
    }
    // A name of its own, so that no earlier recording is replaced.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    QString base = QDir(folder).filePath(QStringLiteral("Recording_") + stamp);
    // The base name has no extension yet, so any file with this stem counts as taken. The first
    // clash gives the suffix "_2", the next "_3".
    for (int n = 2; !QDir(folder).entryList({QFileInfo(base).fileName() + QStringLiteral(".*")}).isEmpty(); ++n)
        base = QDir(folder).filePath(QStringLiteral("Recording_%1_%2").arg(stamp).arg(n));

    m_records = std::make_unique<zvk::reduce::CReduceObjectArray>();
    auto source = m_records->GetSourceInfo(true);
    source->valid = true;
    source->camera = "Velmora camera stand-in";
    source->dataType = zvk::UInt16;
    source->pixelType = ::pixelUInt16;
    source->adBits = 16;
    source->baseUnit = zvk::COUNTS;
    source->imageWidth = source->frameWidth = source->packetWidth = static_cast<uint16_t>(kFrameWidth);
    source->imageHeight = source->frameHeight = source->packetHeight = static_cast<uint16_t>(kFrameHeight);
    source->numFramesPerPacket = 0;
    source->presets[0].available = true;
    // The default interval of 40 ms gives 25 frames per second; the lower bound of 1 prevents a
    // division by zero.
    source->presets[0].frameRate = 1000.0f / static_cast<float>(std::max(1, m_frameIntervalMs));
    source->presets[0].frameRateValid = true;
    source->presets[0].intTime = 1000.0;
    // This one frame record serves the whole recording; writeFrame() only renews its time.
    m_records->GetFrameInfo(0, true)->valid = true;
    m_file = zvk::file::imagerFileFactory()->CreateImagerFile(
        zvk::fileSystem(), base.toStdString(), *m_records, 0, nullptr);
    if (!m_file) {
        cannotWrite("no format can create " + base.toStdString());
        return false;
    }
    return true;
}

void CameraRecord::start()
{
    if (m_recording)
        return;
    m_status->framesWritten = 0;
    m_status->unableToWrite = false;
    m_status->fileName.clear();
    emit m_status->changed();
    if (!createRecording())
        return;
    m_stopCalled = false;
    m_abortCalled = false;
    // Set before the first frame is written, because a failed write runs finish(), which clears it
    // again.
    m_recording = true;
    emit stateChanged();
    writeFrame();
    m_frameTimer.start(std::max(1, m_frameIntervalMs));
}

void CameraRecord::writeFrame()
{
    if (!m_file)
        return;
    std::vector<uint16_t> pixels = MakeFrame(static_cast<uint32_t>(m_status->framesWritten));
    // The view points into pixels, which must outlive PutFrame(). A row takes 64 * 2 = 128 bytes.
    const zvk::TypedImageView view{zvk::UInt16, pixels.data(), kFrameWidth, kFrameHeight, 1,
        uint64_t{kFrameWidth} * 2, 0};
    m_records->GetFrameInfo(0, true)->time = zvk::CDateTime::Now();
    if (!m_file->stream(0) || !m_file->stream(0)->PutFrame(view, 0, *m_records)) {
        m_frameTimer.stop();
        cannotWrite(zvk::Format("frame {} cannot be written as {}", m_status->framesWritten, m_file->GetName()));
        finish();
        return;
    }
    ++m_status->framesWritten;
    emit m_status->changed();
}

void CameraRecord::stop()
{
    if (!m_recording || m_stopCalled)
        return;
    m_frameTimer.stop();
    m_stopCalled = true;
    emit stateChanged();
    // m_recording stays true until finish() runs, so start() is refused during the delay. Even a
    // delay of 0 finishes from the event loop, not inside this call.
    m_finishTimer.start(m_finishDelayMs);
}

void CameraRecord::abort()
{
    if (!m_recording)
        return;
    m_frameTimer.stop();
    // A second abort discards what the recorder has not written yet: here, nothing.
    if (m_abortCalled) {
        finish();
        return;
    }
    m_abortCalled = true;
    emit stateChanged();
    // After an earlier stop() this restarts the timer, so the delay counts anew from the abort.
    // Frames already written are kept.
    m_finishTimer.start(m_finishDelayMs);
}

void CameraRecord::finish()
{
    m_finishTimer.stop();
    m_frameTimer.stop();
    QString written;
    if (m_file) {
        // The name must be read before the file object is released below; it is needed for the
        // removal and the final signal.
        written = QString::fromStdString(m_file->GetFilename(0));
        m_file->Close();
        m_file.reset();
        // A recording that lost a frame is not one: nothing half written stays.
        if (m_status->unableToWrite || m_status->framesWritten == 0) {
            if (!written.isEmpty())
                zvk::fileSystem()->RemoveFile(written.toStdString());
            written.clear();
        }
    }
    m_records.reset();
    m_status->fileName = written;
    emit m_status->changed();
    // The flags are set directly, not through setState(), so that one stateChanged covers them all
    // and no handler sees a half-reset recorder. Arming does not outlast a recording.
    m_recording = false;
    m_stopCalled = false;
    m_abortCalled = false;
    m_armed = false;
    emit stateChanged();
    // Emitted last, so that a handler finds the recorder idle and the status complete, and may
    // call start() again.
    emit recordingFinished(written);
}

#include "moc_CameraRecord.cpp"
