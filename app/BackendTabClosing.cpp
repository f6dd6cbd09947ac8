// What goes with a tab that closes: the imagery views whose recordings no other tab shows.

#include "Backend.h"

#include "layout/Frame.h"
#include "layout/Module.h"
#include "modules/ImageryViewModule.h"

#include <algorithm>

namespace {

DocumentModel* shownDocument(Module* module)
{
    return module->kind() == ModuleKind::IMAGERY_VIEW ? static_cast<ImageryViewModule*>(module)->documentModel()
                                                      : nullptr;
}

}  // namespace

QList<QObject*> Backend::imageryViewsClosingWithTab(int index) const
{
    QList<QObject*> closing;
    if (index < 0 || index >= m_tabs.size())
        return closing;
    const std::vector<ModuleRef> modules = allModules();
    QList<DocumentModel*> taken;
    for (const ModuleRef& ref : modules) {
        DocumentModel* document = ref.tab == index ? shownDocument(ref.module) : nullptr;
        if (!document || taken.contains(document))
            continue;
        // A recording that a view of another tab still shows stays open for that view.
        const bool shownElsewhere = std::any_of(modules.begin(), modules.end(), [&](const ModuleRef& other) {
            return other.tab != index && shownDocument(other.module) == document;
        });
        if (shownElsewhere)
            continue;
        taken.append(document);
        closing.append(ref.module);
    }
    return closing;
}
