// Script bindings of the guidance mask and the red-dot descriptor.

#include <lua.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/LuaBind.h"
#include "ui/guide/RedDot.h"
#include "ui/guide/UserGuidance.h"

namespace {

using luabind::detail::Guarded;

// The trigger ids as an array (from 1).
int GetTriggerIds(lua_State* L) {
    // The body runs inside Guarded, and its return value is handed on as the number of Lua
    // results.
    return Guarded(L, [L] {
        // A reference to the component's own vector; the ids are copied only once, into the Lua
        // table.
        const std::vector<int>& ids = luabind::Stack<RedDot*>::CheckSelf(L, 1)->GetTriggerIds();
        // The array part is sized up front, so filling it does not have to grow the table.
        lua_createtable(L, static_cast<int>(ids.size()), 0);
        for (size_t i = 0; i < ids.size(); ++i) {
            lua_pushinteger(L, ids[i]);
            // Pops the pushed id and stores it in the table below it. Lua arrays start at 1, so
            // ids {7, 9} become t[1] = 7 and t[2] = 9.
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 1;
    });
}

// IsRaycastLocationValid(x, y): the camera is the mask's own business.
bool IsRaycastLocationValid(UserGuidance* g, float x, float y) { return g->IsRaycastLocationValid({x, y}, nullptr); }

// The field is a template argument, so one body serves the four transform properties and each
// instance is an ordinary function that Property can take.
template <engine::Ref<engine::Transform> UserGuidance::*Field> engine::Transform* GetTransform(UserGuidance* g) {
    return (g->*Field).Get();
}
template <engine::Ref<engine::Transform> UserGuidance::*Field>
void SetTransform(UserGuidance* g, engine::Transform* t) {
    (g->*Field).Reset(t);
}
engine::Button* GetSkipBtn(UserGuidance* g) { return g->skipBtn.Get(); }
void SetSkipBtn(UserGuidance* g, engine::Button* b) { g->skipBtn.Reset(b); }
int GetSkipCount(UserGuidance* g) { return g->skipCount; }
void SetSkipCount(UserGuidance* g, int n) { g->skipCount = n; }
// The handle goes to Lua as a number and has to be given back unchanged to RemoveBtnEvent, which
// casts it to the event's handle type.
double AddBtnEvent(UserGuidance* g, std::function<void()> fn) {
    return static_cast<double>(g->btnEvent.Add(std::move(fn)));
}
bool RemoveBtnEvent(UserGuidance* g, double handle) {
    return g->btnEvent.Remove(static_cast<engine::EventHandle>(handle));
}
// Replaces the callback. An empty function is accepted: OnSkipBtnClick then returns without
// marking the press as a skip.
void SetOnSkipBtnClick(UserGuidance* g, std::function<void()> fn) { g->onSkipBtnClick = std::move(fn); }
// Reading the onSkipBtnClick property gives this boolean, not the function. It is true from
// creation on, because the constructor installs a do-nothing callback.
bool HasOnSkipBtnClick(UserGuidance* g) { return static_cast<bool>(g->onSkipBtnClick); }
// A transform that is not a RectTransform, or a null one, becomes null here. The mask then still
// takes every ray and shows the hand as asked, but leaves it where it was.
void OnMaskRectShow(UserGuidance* g, engine::Transform* target, bool isShowEffect) {
    g->OnMaskRectShow(dynamic_cast<engine::RectTransform*>(target), isShowEffect);
}

} // namespace

LUABIND_BINDINGS(BindGuidance, luabind::kSystemBindingOrder) {
    // Comes before the class bindings below, several of which take std::function parameters.
    luabind::DelegateRegistry::RegisterDefaults();
    luabind::Class<RedDot, engine::Component>(state, "RedDot")
        .Method<&RedDot::GetRootName>("GetRootName")
        .Method<&RedDot::GetName>("GetName")
        .Method<&RedDot::GetParentName>("GetParentName")
        .RawMethod("GetTriggerIds", &GetTriggerIds);

    using UG = UserGuidance;
    luabind::Class<UG, engine::Component>(state, "UserGuidance")
        .Property<&GetTransform<&UG::handTrans>, &SetTransform<&UG::handTrans>>("handTrans")
        .Property<&GetTransform<&UG::circleTrans>, &SetTransform<&UG::circleTrans>>("circleTrans")
        .Property<&GetTransform<&UG::dialogLeft>, &SetTransform<&UG::dialogLeft>>("dialogLeft")
        .Property<&GetTransform<&UG::dialogright>, &SetTransform<&UG::dialogright>>("dialogright")
        .Property<&GetSkipBtn, &SetSkipBtn>("skipBtn")
        .Property<&GetSkipCount, &SetSkipCount>("skipCount")
        .Property<&HasOnSkipBtnClick, &SetOnSkipBtnClick>("onSkipBtnClick")
        .Method<&AddBtnEvent>("AddBtnEvent")
        .Method<&RemoveBtnEvent>("RemoveBtnEvent")
        .Method<&UG::RegOnSkipBtnClick>("RegOnSkipBtnClick")
        .Method<&OnMaskRectShow>("OnMaskRectShow")
        .Method<&UG::OnMaskRectHide>("OnMaskRectHide")
        .Method<&UG::OnMaskAll>("OnMaskAll")
        .Method<&UG::OnMaskNone>("OnMaskNone")
        .Method<&IsRaycastLocationValid>("IsRaycastLocationValid")
        .Method<&UG::PlayCircleAnim>("PlayCircleAnim");
}
