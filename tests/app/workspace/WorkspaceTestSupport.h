#pragma once
// A root object with real documents over small FITS recordings, for the workspace tests.

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/Tab.h"

#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/FITSImagerFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace wstest {

/// A three-frame 16 x 12 recording.
inline bool WriteRecording(const QString& path)
{
    constexpr uint32_t width = 16, height = 12;
    zvk::file::CFITSFile writer;
    if (!writer.Create(zvk::fileSystem(), path.toStdString(), width, height, zvk::UInt16))
        return false;
    std::vector<uint16_t> pixels(width * height, 1000);
    const zvk::TypedImageView view{zvk::UInt16, pixels.data(), width, height, 1, width * 2u, uint64_t{width} * height * 2u};
    for (int frame = 0; frame < 3; ++frame) {
        if (!writer.PutFrame(view))
            return false;
    }
    return writer.Close();
}

inline bool WaitFor(const std::function<bool()>& done, int msec = 20000)
{
    QDeadlineTimer deadline(msec);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

inline QString Url(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

/// Every imagery view of the root object reports its view as loaded, as the QML view does
/// once it is built (no view is built without a window).
inline void LoadAllViews(Backend& backend)
{
    for (Tab* tab : backend.tabs()->toList<Tab>()) {
        for (Frame* frame : tab->frames()->toList<Frame>()) {
            for (int i = 0; i < frame->moduleCount(); ++i) {
                if (frame->moduleAt(i)->kind() == ModuleKind::IMAGERY_VIEW)
                    frame->moduleAt(i)->setQmlLoaderDone(true);
            }
        }
    }
}

/// Closes every document and empties the workspace, as a new workspace does.
inline void CloseEverything(Backend& backend)
{
    ObjectListModel* documents = backend.ostrixModel()->documents();
    while (documents->size() > 0) {
        auto* document = static_cast<DocumentModel*>(documents->at(0));
        backend.removeImageryViewModule(document);
        backend.ostrixModel()->deleteDocument(document);
    }
    backend.closeAllOpenFiles();
    backend.workspace()->obliterate();
}

} // namespace wstest
