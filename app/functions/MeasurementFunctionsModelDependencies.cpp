// The registry's walks over the functions' references. Functions are looked up by exact
// name; a name already on the current path is never entered again, so every walk ends.
#include "functions/MeasurementFunctionsModel.h"

#include "functions/MeasurementFunctionModel.h"

using zvk::SFunction;
using zvk::SSymbol;

// Clears circular but not documents, so names the caller already holds stay in the list and are
// not added twice. A null func gives false with circular set to false.
bool MeasurementFunctionsModel::CollectDocuments(MeasurementFunctionModel* func, QStringList& documents,
    bool& circular) const
{
    circular = false;
    QStringList visiting;
    QStringList finished;
    return func && collectDocuments(func, documents, circular, visiting, finished);
}

// A depth-first walk with two lists: visiting holds the path from the start to this function,
// finished the functions already walked to the end. If A uses B and C and both use D, the second
// meeting with D ends at finished and does not count as a cycle. After a false return, documents
// keeps what was found up to then.
bool MeasurementFunctionsModel::collectDocuments(MeasurementFunctionModel* func, QStringList& documents,
    bool& circular, QStringList& visiting, QStringList& finished) const
{
    const QString name = func->name();
    // Must come before the finished test and still return true: for A -> B -> A the cycle is
    // reported, yet the remaining symbols of B and A are read and their documents collected.
    if (visiting.contains(name)) {
        circular = true;
        return true;
    }
    if (finished.contains(name))
        return true;
    visiting.append(name);
    for (const SSymbol& symbol : func->record().symbols) {
        if (symbol.type == SSymbol::Function) {
            // A reference that no function answers to ends the whole walk with false.
            MeasurementFunctionModel* used = getByName(symbol.name);
            if (!used || !collectDocuments(used, documents, circular, visiting, finished))
                return false;
        } else if (!documents.contains(symbol.docName)) {
            documents.append(symbol.docName);
        }
    }
    // The name leaves the path only after its references are done. Left in, a second use of the
    // function by a sibling would be reported as a cycle.
    visiting.removeAll(name);
    finished.append(name);
    return true;
}

// Does not follow function symbols: the records must already include those of the referenced
// functions, as CollectFunctions gathers them.
void MeasurementFunctionsModel::CollectDocuments(const std::vector<SFunction>& records, QStringList& documents)
{
    for (const SFunction& record : records) {
        for (const SSymbol& symbol : record.symbols) {
            if (symbol.type != SSymbol::Function && !documents.contains(symbol.docName))
                documents.append(symbol.docName);
        }
    }
}

bool MeasurementFunctionsModel::CollectReferencedFunctions(QList<MeasurementFunctionModel*>& list,
    MeasurementFunctionModel* func, bool ignoreMissing, bool includeSelf, bool recursive) const
{
    list.clear();
    QStringList visiting;
    return func && collectReferenced(list, func, ignoreMissing, includeSelf, recursive, visiting);
}

// Appends in post-order, so with recursive set a function comes after the ones it uses: A using B
// using C gives C, B and, with includeSelf, A. In a cycle A -> B -> A without includeSelf the list
// is just B, because the return to A stops at visiting.
bool MeasurementFunctionsModel::collectReferenced(QList<MeasurementFunctionModel*>& list,
    MeasurementFunctionModel* func, bool ignoreMissing, bool includeSelf, bool recursive, QStringList& visiting) const
{
    const QString name = func->name();
    if (visiting.contains(name) || list.contains(func))
        return true;
    visiting.append(name);
    for (const SSymbol& symbol : func->record().symbols) {
        if (symbol.type != SSymbol::Function)
            continue;
        MeasurementFunctionModel* used = getByName(symbol.name);
        if (!used) {
            if (!ignoreMissing)
                return false;
            continue;
        }
        // Direct references are added one per symbol without looking for duplicates; the recursive
        // branch passes includeSelf as true so that each used function adds itself.
        if (!recursive)
            list.append(used);
        else if (!collectReferenced(list, used, ignoreMissing, true, true, visiting))
            return false;
    }
    if (includeSelf)
        list.append(func);
    visiting.removeAll(name);
    return true;
}

bool MeasurementFunctionsModel::CollectFunctions(std::vector<SFunction>& records, const QString& name,
    bool& circular) const
{
    records.clear();
    circular = false;
    QStringList visiting;
    return collectFunctions(records, name, circular, visiting);
}

// The records double as the list of finished functions, and each is pushed after those it uses. A
// -> B -> A started at A gives B, A with circular true. An unknown name adds nothing and returns
// false, which stops every caller on the path; the records pushed before it remain.
bool MeasurementFunctionsModel::collectFunctions(std::vector<SFunction>& records, const QString& name,
    bool& circular, QStringList& visiting) const
{
    if (visiting.contains(name)) {
        circular = true;
        return true;
    }
    for (const SFunction& record : records) {
        if (record.name == name)
            return true;
    }
    visiting.append(name);
    MeasurementFunctionModel* func = getByName(name);
    if (func) {
        for (const SSymbol& symbol : func->record().symbols) {
            if (symbol.type == SSymbol::Function && !collectFunctions(records, symbol.name, circular, visiting))
                return false;
        }
        // The copy takes its unit from the model, which replaces the one in the record.
        SFunction copy = func->record();
        copy.unit = func->unit();
        records.push_back(std::move(copy));
    }
    visiting.removeAll(name);
    return func != nullptr;
}

// Searches backwards: each registered function is asked what it uses, and those that use func are
// named. With all set, indirect users count too.
QStringList MeasurementFunctionsModel::GetFunctionDependenciesNames(MeasurementFunctionModel* func, bool all) const
{
    QStringList names;
    // One list serves every pass, so the getters have to replace its contents; entries left from
    // an earlier function would count as references of the next.
    QList<MeasurementFunctionModel*> used;
    for (MeasurementFunctionModel* other : functions()) {
        if (all)
            other->GetAllReferencedFuncs(used);
        else
            other->GetDirectReferencedFuncs(used);
        if (used.contains(func))
            names.append(other->name());
    }
    return names;
}
