// export-frames: runs the document worker's export headless over a recording.
//
//   export-frames RECORDING --format NAME [--frames N] --out PATH
//
// NAME is a stored export format name (Png16, Png16Scaled, Tiff16, Tiff16Scaled, Tiff32,
// Csv, Jpeg, Png, Tiff, Bmp, RadiometricJpeg, Avi, Mp4, WebM, Qzr), compared with case.
// Without --frames frame 0 is exported as one file; with it frames 0 to N-1, as one file
// per frame, or as one movie for Avi, Mp4 and WebM, or as a player package for Qzr. PATH
// names the output file; the frame number goes before its extension in a series.
//
// Standard output is the export's closing message. Exit status: 0 the export is complete;
// 1 the recording does not open or the export fails; 2 the command line is wrong.

#include "document/DocumentModelWorker.h"
#include "export/engine/ExportSettings.h"
#include "imageview/RoiImageView.h"

#include <CommandLine.h>

#include <zvk/Path.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct SOptions {
    QString recording;
    QString format;
    uint32_t frames = 0;
    QString out;
};

void Usage()
{
    std::fputs("usage: export-frames RECORDING --format NAME [--frames N] --out PATH\n", stderr);
}

bool ParseArguments(const QStringList& args, SOptions& options)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--format" || arg == "--frames" || arg == "--out") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "export-frames: %s needs a value\n", qPrintable(arg));
                return false;
            }
            const QString value = args[++i];
            if (arg == "--format") {
                options.format = value;
            } else if (arg == "--out") {
                options.out = value;
            } else if (!zvk::tools::ParseNumber(value.toStdString(), options.frames) || options.frames == 0) {
                std::fprintf(stderr, "export-frames: bad frame count \"%s\"\n", qPrintable(value));
                return false;
            }
        } else if (arg.startsWith('-') || !options.recording.isEmpty()) {
            std::fprintf(stderr, "export-frames: unexpected argument \"%s\"\n", qPrintable(arg));
            return false;
        } else {
            options.recording = arg;
        }
    }
    if (options.recording.isEmpty() || options.format.isEmpty() || options.out.isEmpty()) {
        std::fputs("export-frames: a recording, --format and --out are needed\n", stderr);
        return false;
    }
    // The parser falls back to a default for unknown text; only a name it gives back is known.
    if (ExportFormatToString(ParseExportFormat(options.format)) != options.format) {
        std::fprintf(stderr, "export-frames: unknown format \"%s\"\n", qPrintable(options.format));
        return false;
    }
    return true;
}

ExportSettings SettingsFor(const SOptions& options)
{
    using M = ExportTypes;
    ExportSettings settings;
    settings.drawRois = &RoiImageView::DrawRois;
    settings.exportFormat = ParseExportFormat(options.format);
    const bool movie = settings.exportFormat == M::FORMAT_AVI || settings.exportFormat == M::FORMAT_MP4
        || settings.exportFormat == M::FORMAT_WEBM;
    if (settings.exportFormat == M::FORMAT_QZR)
        settings.exportMode = M::MODE_QZR_PLAYER;
    else if (options.frames == 0)
        settings.exportMode = M::MODE_CURRENT_IMAGE;
    else
        settings.exportMode = movie ? M::MODE_MOVIE : M::MODE_MULTIPLE_IMAGES;
    settings.restrictToBounds = options.frames > 0;
    settings.originalSize = true;
    const std::string out = options.out.toStdString();
    settings.outputDir = QString::fromStdString(zvk::path::GetDirectory(out));
    settings.outputName = QString::fromStdString(zvk::path::RemoveExtension(zvk::path::GetFilename(out)));
    settings.outputExtension = QString::fromStdString(zvk::path::GetExtension(out));
    return settings;
}

// Runs the worker's queued requests on this thread until `done` holds.
template <typename F>
void RunUntil(DocumentModelWorker& worker, F done)
{
    while (!done()) {
        QCoreApplication::sendPostedEvents(&worker, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SOptions options;
    if (!ParseArguments(app.arguments(), options)) {
        Usage();
        return kUsage;
    }
    if (!QFileInfo(options.recording).isFile()) {
        std::fprintf(stderr, "export-frames: no recording at %s\n", qPrintable(options.recording));
        return kFailed;
    }

    DocumentModelWorker worker;
    worker.Open(options.recording);
    QCoreApplication::sendPostedEvents(&worker, 0);
    if (worker.numFrames() == 0) {
        std::fprintf(stderr, "export-frames: %s does not open as a recording\n", qPrintable(options.recording));
        return kFailed;
    }
    worker.JumpTo(0);
    if (options.frames > 0)
        worker.SetBounds(0, std::min(options.frames, worker.numFrames()) - 1, false);
    QCoreApplication::sendPostedEvents(&worker, 0);

    bool finished = false;
    bool success = false;
    QObject::connect(&worker, &DocumentModelWorker::exportDone, [&](bool ok, const QString& message) {
        finished = true;
        success = ok;
        std::printf("%s\n", qPrintable(QString(message).replace("\r\n", "\n")));
    });
    worker.Export(SettingsFor(options));
    RunUntil(worker, [&] { return finished; });
    return success ? 0 : kFailed;
}
