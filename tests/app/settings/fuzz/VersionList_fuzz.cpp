// Fuzz target of the update check's version list: any bytes as the list's UTF-8 text. A
// list that is read has entries newest first with exactly one latest; one that is refused
// leaves no entry.

#include "FuzzReplayMain.h"
#include "settings/AppUpdateModel.h"
#include "zvk/Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// One model in a settings folder of its own, which asks no server when it is made.
AppUpdateModel& model()
{
    static QTemporaryDir config;
    static int argc = 1;
    static char name[] = "version_list_fuzz";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QCoreApplication> application = [&] {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        QCoreApplication::setOrganizationName("Velmora Fuzz");
        QCoreApplication::setApplicationName("Version List");
        QSettings().setValue("checkForNewVersions", false);
        return app;
    }();
    static AppUpdateModel updates;
    return updates;
}

// What a read leaves for later goes before the next input: the entries of the list it
// replaced, deleted later, and the log lines of a refusal, kept in memory without a log
// file. Left to pile up over a run, they slow every input after them.
struct SDropLeftovers {
    ~SDropLeftovers()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zvk::logger().Clear();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AppUpdateModel& updates = model();
    const SDropLeftovers leftovers;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ObjectListModel* list = updates.versionInfoListModel();
    if (!updates.parseXmlAndUpdateVersions(text)) {
        Check(list->size() == 0);
        return 0;
    }
    int latest = 0;
    for (int i = 0; i < list->size(); ++i) {
        auto* version = qobject_cast<AppVersionInfoModel*>(list->at(i));
        Check(version && version->versionNumberModel());
        latest += version->isLatestVersion();
        if (i > 0) {
            auto* before = qobject_cast<AppVersionInfoModel*>(list->at(i - 1));
            Check(before->versionNumberModel()->compareTo(version->versionNumberModel()) >= 0);
        }
        for (const QUrl& url : {version->currentOSFileUrl(), version->currentOSPlayerFileUrl()})
            Check(url.isEmpty() || url.scheme() == QLatin1String("https"));
    }
    Check(latest == (list->size() > 0 ? 1 : 0));
    return 0;
}
