// The functions module's functions files: saving the rows in the order the user sees and
// loading with duplicate names renamed.

#include "modules/MeasurementFunctionsModule.h"

#include "functions/FunctionViewModel.h"
#include "functions/FunctionsFile.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "layout/DocumentRegistry.h"
#include "toolkit/DialogPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {

Q_LOGGING_CATEGORY(lcFunctionsFile, "velmora.functions.file")

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

void MeasurementFunctionsModule::saveFunctions(const QUrl& url)
{
    // Collected completely before the file is touched; without a registry the list is empty and is
    // written as such.
    QList<FunctionMetadata> functions;
    if (m_registry) {
        for (auto* row : m_registry->functionViewListModel()->toList<FunctionViewModel>()) {
            // A row can exist without a function behind it; such rows are left out of the file.
            const MeasurementFunctionModel* function = row->func();
            if (!function)
                continue;
            // The colour is stored as #rrggbb, so transparency is not kept. The unit is written
            // even when not overridden, with the flag beside it telling the loader whether to use
            // it.
            functions.append({function->name(), function->color().name(QColor::HexRgb), function->expression(),
                function->unitOverridden(), uint32_t(function->overrideUnit())});
        }
    }
    const QString path = dialogpaths::localPath(url);
    QSaveFile file(path);
    // The steps stop at the first failure, and commit alone replaces the target, so an existing
    // file stays untouched until everything has been written.
    if (!file.open(QIODevice::WriteOnly) || !FunctionsFile::write(file, functions) || !file.commit()) {
        // Logged before cancelling, while the error text still belongs to the step that failed.
        qCWarning(lcFunctionsFile) << "cannot write the functions file" << path << ":" << file.errorString();
        file.cancelWriting();
        report(m_unableToOpenMessage, true);
    }
}

void MeasurementFunctionsModule::loadFunctions(const QUrl& url, bool replace)
{
    const QString duplicate = QCoreApplication::translate("QObject", "Duplicate", "adjective, not a verb");
    const QString path = dialogpaths::localPath(url);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFunctionsFile) << "cannot open the functions file" << path << ":" << file.errorString();
        report(m_unableToOpenMessage, true);
        return;
    }
    QList<FunctionMetadata> functions;
    QString error;
    // A file that stops early still yields the functions read before the break, and these are
    // added below beside the existing ones.
    const bool complete = FunctionsFile::read(file, functions, &error);
    file.close();
    if (!complete)
        qCWarning(lcFunctionsFile).noquote() << "the functions file" << path << "stops early (" << error << "); read"
                                             << functions.size() << "functions before";
    MeasurementFunctionsModel* model = measurementFunctions();
    if (!m_registry || !model)
        return;
    // A broken file leaves the existing functions: they go only for a file read to its end.
    if (replace && complete)
        m_registry->removeAllFunctionViewModels();

    int added = 0;
    int ignored = 0;
    for (const FunctionMetadata& function : functions) {
        QString name = function.name;
        bool placed = false;
        // Three tries allow two renames. With the untranslated suffix, Area is tried as Area, Area
        // Duplicate and Area Duplicate Duplicate; if all are taken, the function is ignored.
        for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
            // The model is asked anew for each entry, after the earlier ones were created, so
            // names repeated within the file are handled like names taken before loading.
            if (!model->getByName(name)) {
                // Error stands for no override here; the stored unit is used only when its flag is
                // set.
                const auto unit = function.unitOverridden ? zvk::StandardUnit(function.overrideUnit)
                                                          : zvk::StandardUnit::Error;
                m_registry->createFunctionViewModelFromFunc(
                    model->createFunction(name, QColor::fromString(function.color), function.expression, unit));
                placed = true;
            } else {
                name += u' ' + duplicate;
            }
        }
        // Each function read raises exactly one of the two counters.
        ++(placed ? added : ignored);
    }

    // Both counters are zero only when nothing was read, which includes a broken file that stopped
    // before its first function.
    if (added == 0 && ignored == 0) {
        report(tr("No functions in file"), true);
        return;
    }
    bool isError = false;
    QString message;
    if (added > 1)
        message = tr("Added %1 functions").arg(added);
    else if (added == 1)
        message = tr("Added 1 function");
    else {
        isError = true;
        message = tr("No functions added.");
    }
    // One ignored function makes the whole message an error, even beside successes. With 3 added
    // and 1 ignored, the text is "Added 3 functions", a line feed and the notice about the ignored
    // one.
    if (ignored > 0) {
        isError = true;
        if (!message.isEmpty())
            message += u'\n';
        message += ignored == 1
            ? tr("Ignored 1 function due to the same name being duplicated too many times.")
            : tr("Ignored %1 functions due to the same name(s) duplicated too many times.").arg(ignored);
    }
    report(message, isError);
}
