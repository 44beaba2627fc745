/*
 * Shows the number of object pools, then one box per pool with its settings and a table of its
 * objects. Initialize looks up the pool module once; each draw checks that it is still usable
 * before asking for the pools. DrawObjectPool then reads each pool and its object infos without
 * changing them.
 */
#include "debugger/pages/ObjectPoolInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "framework/module/ModuleSystem.h"
#include "framework/objectpool/ObjectPoolModule.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {
constexpr float kColumnWidth = 60;       // GUI units: locked, count / in use, flag, priority
constexpr float kLastUseTimeWidth = 120; // GUI units
} // namespace

void ObjectPoolInformationWindow::Initialize(const std::vector<std::any>&) {
    _mObjectPoolModule = ModuleSystem::GetModule<ObjectPoolModule>();
    if (_mObjectPoolModule == nullptr) ReportFatal("Object pool component is invalid.");
}

void ObjectPoolInformationWindow::OnDrawScrollableWindow() {
    // The module may be missing or already shut down: then there are no pools to show.
    const ObjectPoolModule* module = _mObjectPoolModule.Get();
    // Clearing the local pointer folds the two cases into one, so the checks below need only a
    // single null test.
    if (module != nullptr && module->Manager() == nullptr) module = nullptr;
    {
        TitledBox box("<b>Object Pool Information</b>");
        DrawItem("Object Pool Count", Text(module != nullptr ? module->Count() : 0));
    }
    // Comes after the summary box, so the page still shows a count of 0.
    if (module == nullptr) return;
    for (const ObjectPoolBase* objectPool : module->GetAllObjectPools(true))
        DrawObjectPool(*objectPool);
}

void ObjectPoolInformationWindow::DrawObjectPool(const ObjectPoolBase& objectPool) {
    TitledBox box(Utility::Text::Format("<b>Object Pool: {0}</b>", objectPool.FullName()));
    DrawItem("Name", objectPool.Name());
    DrawItem("Type", objectPool.ObjectType().FullName());
    DrawItem("Auto Release Interval", Text(objectPool.AutoReleaseInterval()));
    DrawItem("Capacity", Text(objectPool.Capacity()));
    DrawItem("Used Count", Text(objectPool.Count()));
    DrawItem("Can Release Count", Text(objectPool.CanReleaseCount()));
    DrawItem("Expire Time", Text(objectPool.ExpireTime()));
    DrawItem("Priority", Text(objectPool.Priority()));
    // Read once and used for both the column title and the cells, so that they agree.
    const bool multiSpawn = objectPool.AllowMultiSpawn();
    {
        // The braces close the header row before the object rows. The widths are repeated in the
        // cells below to keep the columns aligned.
        Row header;
        engine::GUILayout::Label("<b>Name</b>");
        engine::GUILayout::Label("<b>Locked</b>", {engine::GUILayout::Width(kColumnWidth)});
        engine::GUILayout::Label(multiSpawn ? "<b>Count</b>" : "<b>In Use</b>",
                                 {engine::GUILayout::Width(kColumnWidth)});
        engine::GUILayout::Label("<b>Flag</b>", {engine::GUILayout::Width(kColumnWidth)});
        engine::GUILayout::Label("<b>Priority</b>", {engine::GUILayout::Width(kColumnWidth)});
        engine::GUILayout::Label("<b>Last Use Time</b>", {engine::GUILayout::Width(kLastUseTimeWidth)});
    }
    const std::vector<ObjectInfo> objectInfos = objectPool.GetAllObjectInfos();
    // Checked after the header, so an empty pool still shows its column titles above the notice.
    if (objectInfos.empty()) {
        engine::GUILayout::Label("<i>Object Pool is Empty ...</i>");
        return;
    }
    for (const ObjectInfo& info : objectInfos) {
        Row row;
        // An unnamed object gets a visible placeholder instead of a blank cell.
        engine::GUILayout::Label(info.Name().empty() ? "<None>" : info.Name());
        engine::GUILayout::Label(YesNo(info.Locked()), {engine::GUILayout::Width(kColumnWidth)});
        // A pool that allows multiple spawns shows how often the object is out, for example 3;
        // otherwise a yes or no is enough.
        engine::GUILayout::Label(multiSpawn ? Text(info.SpawnCount()) : YesNo(info.IsInUse()),
                                 {engine::GUILayout::Width(kColumnWidth)});
        engine::GUILayout::Label(YesNo(info.CustomCanReleaseFlag()), {engine::GUILayout::Width(kColumnWidth)});
        engine::GUILayout::Label(Text(info.Priority()), {engine::GUILayout::Width(kColumnWidth)});
        // In this pattern MM is the month and mm the minute, and HH counts 24 hours, so two in the
        // afternoon reads 14.
        engine::GUILayout::Label(Utility::Text::Format("{0:yyyy-MM-dd HH:mm:ss}", info.LastUseTime()),
                                 {engine::GUILayout::Width(kLastUseTimeWidth)});
    }
}

} // namespace VovavAzurav
