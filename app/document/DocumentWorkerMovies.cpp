// The movie exports of the worker: the AVI writer and the outside encoders, each fed the
// composed frames of the rendered loop (one loop per encoder pass).

#include "document/DocumentModelWorker.h"
#include "export/engine/ExportSettings.h"
#include "export/engine/AviWriter.h"
#include "export/engine/EncodedMovie.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QThread>

bool DocumentModelWorker::ExportMovieAvi(const ExportSettings& settings, uint64_t request, uint32_t& visited,
    QString& error)
{
    const QSize size = GetExportRenderSize(settings);
    uint32_t first = 0;
    uint32_t last = 0;
    const uint32_t total = ExportFrameRange(settings, first, last) ? last - first + 1 : 0;
    exportengine::CAviWriter avi;
    if (size.isEmpty()
        || !avi.Open(settings.GetFilenameForFrame(-1), uint32_t(size.width()), uint32_t(size.height()),
            settings.exportFrameRate, total, error))
        return false;
    QImage composed;
    QImage rendered;
    const bool looped = ExportRenderedLoop(settings, request, visited, composed, rendered, 1, 1,
        [&](uint32_t) { return avi.AddFrame(composed); });
    // A stopped movie is kept with the frames written so far; a failed one leaves whatever
    // file had the name before.
    const bool finished = avi.Finish(looped || ExportStopped(request));
    return looped && finished;
}

bool DocumentModelWorker::ExportMovieEncoded(const ExportSettings& settings, uint64_t request, uint32_t& visited,
    QString& error)
{
    const bool mp4 = settings.exportFormat == ExportTypes::FORMAT_MP4;
    const QSize size = GetExportRenderSize(settings);
    if (size.isEmpty())
        return false;
    exportengine::SEncodedMovie movie;
    movie.encoder = mp4 ? exportengine::EMovieEncoder::X264 : exportengine::EMovieEncoder::Vpxenc;
    movie.width = uint32_t(size.width());
    movie.height = uint32_t(size.height());
    movie.fps = settings.exportFrameRate;
    movie.quality = settings.exportQuality;
    movie.twoPass = settings.twoPass;
    movie.threads = QThread::idealThreadCount() - 1;
    // A fixed program beside this one, never one found through the search path.
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(mp4 ? QStringLiteral("x264") : QStringLiteral("vpxenc"));
    QImage composed;
    QImage rendered;
    const exportengine::PassLoop loop = [&](uint32_t pass, uint32_t passes, const exportengine::FeedFrame& feed) {
        return ExportRenderedLoop(settings, request, visited, composed, rendered, pass, passes,
            [&](uint32_t) { return feed(composed); });
    };
    return exportengine::EncodeMovie(movie, program, settings.GetFilenameForFrame(-1), loop,
        [&] { return ExportStopped(request); }, error);
}

void DocumentModelWorker::exportError(QProcess::ProcessError error)
{
    qDebug() << "Movie Export >> QProcess::errorOccurred(" << error << ")";
}

void DocumentModelWorker::exportExit(int exitcode, QProcess::ExitStatus exitStatus)
{
    qDebug() << "Movie Export >> QProcess::finished(" << exitcode << "," << exitStatus << ")";
}
