// Script bindings of the pointer input components.
//
// [SECTION] helpers: pointer data as a table, object lists as arrays, listener adapters
// [SECTION] ComplexButton
// [SECTION] ConsecutiveReactButton, UISlider, LoopImagedButton, CustomStandaloneInputModule

#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/LuaBind.h"
#include "ui/guide/RedDot.h"
#include "ui/input/ComplexButton.h"
#include "ui/input/ConsecutiveReactButton.h"
#include "ui/input/CustomStandaloneInputModule.h"
#include "ui/input/LoopImagedButton.h"
#include "ui/input/UISlider.h"

namespace {

using luabind::detail::Guarded;

// ---- [SECTION] helpers ----

void SetNumberField(lua_State* L, const char* key, double value) {
    // Expects the target table on top of the stack. Pushing the value moves the table to -2, and
    // lua_setfield pops the value, so the table is on top again for the next field.
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

// Leaves a new table on top of the stack; the caller has to store it or return it.
void PushVector2(lua_State* L, engine::Vector2 v) {
    lua_createtable(L, 0, 2);
    SetNumberField(L, "x", v.x);
    SetNumberField(L, "y", v.y);
}

// Same stack rule as SetNumberField: the table is on top before and after the call.
void SetObjectField(lua_State* L, const char* key, engine::GameObject* go) {
    luabind::Push(L, go);
    lua_setfield(L, -2, key);
}

} // namespace

// A snapshot of the pointer data as a table: pointerId, button (0 left, 1 right, 2 middle), position, delta,
// pressPosition ({x, y}), clickCount, clickTime, dragging, eligibleForClick, pointerEnter, pointerPress,
// pointerDrag (objects or nil); nil for no data.
int PushPointerEventData(lua_State* L, const engine::PointerEventData* data) {
    // No data still counts as one result, so the script receives an explicit nil.
    if (data == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Room for the twelve fields set below, so the table need not grow while it is filled. Keep
    // the number in step when a field is added.
    lua_createtable(L, 0, 12);
    SetNumberField(L, "pointerId", data->pointerId);
    SetNumberField(L, "button", static_cast<int>(data->button));
    // The vector's table now lies above the outer one, which is why the following lua_setfield
    // addresses -2; it also pops the inner table. Each vector must be stored before the next one
    // is pushed.
    PushVector2(L, data->position);
    lua_setfield(L, -2, "position");
    PushVector2(L, data->delta);
    lua_setfield(L, -2, "delta");
    PushVector2(L, data->pressPosition);
    lua_setfield(L, -2, "pressPosition");
    SetNumberField(L, "clickCount", data->clickCount);
    SetNumberField(L, "clickTime", data->clickTime);
    lua_pushboolean(L, data->dragging);
    lua_setfield(L, -2, "dragging");
    lua_pushboolean(L, data->eligibleForClick);
    lua_setfield(L, -2, "eligibleForClick");
    SetObjectField(L, "pointerEnter", data->pointerEnter.Get());
    SetObjectField(L, "pointerPress", data->pointerPress.Get());
    SetObjectField(L, "pointerDrag", data->pointerDrag.Get());
    return 1;
}

namespace {

// Builds a fresh table on each read. A script that changes the table does not change the
// component's list; it has to assign the table back to the property.
template <class T> int PushList(lua_State* L, const std::vector<engine::Ref<T>>& list) {
    lua_createtable(L, static_cast<int>(list.size()), 0);
    for (size_t i = 0; i < list.size(); ++i) {
        luabind::Push(L, list[i].Get());
        // Lua arrays start at 1, so element 0 of the vector goes to key 1. lua_rawseti pops the
        // value and leaves the table on top.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// An array of objects (nil entries and holes are skipped); nil gives an empty list.
template <class T> std::vector<engine::Ref<T>> CheckList(lua_State* L, int index) {
    std::vector<engine::Ref<T>> list;
    if (lua_isnoneornil(L, index)) return list;
    // Anything other than a table raises a Lua argument error here, before an element is read.
    luaL_checktype(L, index, LUA_TTABLE);
    const int n = static_cast<int>(lua_objlen(L, index));
    for (int i = 1; i <= n; ++i) {
        // Raw access, like the length above, so no metamethods of the table run while it is read.
        lua_rawgeti(L, index, i);
        // The element has just been pushed, so lua_gettop gives its absolute index. Skipped
        // entries close up: if the second of three gives null, the result has two items and the
        // third entry ends at index 1. Positions in the list therefore need not match keys in the
        // table.
        if (T* item = luabind::Stack<T*>::Check(L, lua_gettop(L))) list.emplace_back(item);
        // Taking each element off again keeps the stack at the same height however long the table
        // is.
        lua_pop(L, 1);
    }
    return list;
}

// List properties: getters at (self), setters at (self, value).
template <class T, std::vector<engine::Ref<T>> ComplexButton::*Field> int GetList(lua_State* L) {
    // The field is a template argument, so every list gets its own plain function with nothing
    // captured, which is the form Lua needs for a C function.
    return Guarded(L, [L] { return PushList(L, luabind::Stack<ComplexButton*>::CheckSelf(L, 1)->*Field); });
}
template <class T, std::vector<engine::Ref<T>> ComplexButton::*Field> int SetList(lua_State* L) {
    return Guarded(L, [L] {
        ComplexButton* self = luabind::Stack<ComplexButton*>::CheckSelf(L, 1);
        // The new list is complete before the assignment, so a bad argument leaves the old list in
        // place. Passing nil clears the list.
        self->*Field = CheckList<T>(L, 2);
        return 0;
    });
}

// Part properties.
template <class T, engine::Ref<T> ComplexButton::*Field> T* GetPart(ComplexButton* self) {
    // Gives the plain pointer behind the reference; the component keeps its own reference.
    return (self->*Field).Get();
}
// Only the reference changes here. Relays are added by OnEnable, which does nothing while already
// wired, so a part set on an enabled component needs OnDisable and then OnEnable before its events
// arrive.
template <class T, engine::Ref<T> ComplexButton::*Field> void SetPart(ComplexButton* self, T* value) {
    (self->*Field).Reset(value);
}

// Callback fields are set from the scripts (nil silences the event); reading one gives whether it is set.
template <class D, D ComplexButton::*Field> bool IsSet(ComplexButton* self) { return static_cast<bool>(self->*Field); }
// Has the same effect as the matching Reg method: the earlier callback is replaced, not added to.
// The value is taken by copy and then moved into the field.
template <class D, D ComplexButton::*Field> void SetCallback(ComplexButton* self, D value) {
    self->*Field = std::move(value);
}

// Listener adapters for the events of the components: Add gives a handle, Remove takes it back.
template <class C, engine::Event<> C::*Field> double AddVoid(C* self, std::function<void()> fn) {
    // Lua numbers are doubles, so the handle travels as one. A double holds whole numbers exactly
    // up to 2^53, which lets a handle below that come back unchanged in RemoveVoid.
    return static_cast<double>((self->*Field).Add(std::move(fn)));
}
template <class C, engine::Event<> C::*Field> bool RemoveVoid(C* self, double handle) {
    // The handle must come from the Add call of the same event. The script gets the event's own
    // answer on whether it was removed.
    return (self->*Field).Remove(static_cast<engine::EventHandle>(handle));
}
// The click event is reached through an accessor and not a public field, so AddVoid, which needs a
// pointer to a member, cannot serve it.
double AddReactClick(ConsecutiveReactButton* self, std::function<void()> fn) {
    return static_cast<double>(self->onClick().Add(std::move(fn)));
}
bool RemoveReactClick(ConsecutiveReactButton* self, double handle) {
    return self->onClick().Remove(static_cast<engine::EventHandle>(handle));
}
// Separate from AddVoid for the same reason, and because this listener takes the slider's value as
// a float.
double AddValueChangeEnd(UISlider* self, std::function<void(float)> fn) {
    return static_cast<double>(self->onValueChangeEnd().Add(std::move(fn)));
}
bool RemoveValueChangeEnd(UISlider* self, double handle) {
    return self->onValueChangeEnd().Remove(static_cast<engine::EventHandle>(handle));
}

// These small functions give fields and accessors the getter and setter shape that Property takes
// below.
bool ReactOnce(ConsecutiveReactButton* b) { return b->reactOnce; }
// Update reads the flag each frame, so turning it on during a hold that has already clicked stops
// the repeats at once.
void SetReactOnce(ConsecutiveReactButton* b, bool v) { b->reactOnce = v; }
float ReactInterval(ConsecutiveReactButton* b) { return b->reactInterval; }
// Stored as given, with no lower limit. At 0, Update clicks on each frame of a hold whose clock
// has moved past the last click.
void SetReactInterval(ConsecutiveReactButton* b, float v) { b->reactInterval = v; }
// Written for the common base, so this pair serves the button, the slider and the looped image
// button registered below.
bool Interactable(engine::Selectable* s) { return s->interactable(); }
void SetInteractable(engine::Selectable* s, bool v) { s->SetInteractable(v); }
float SliderValue(UISlider* s) { return s->value(); }
void SetSliderValue(UISlider* s, float v) { s->SetValue(v); }
float SliderMin(UISlider* s) { return s->minValue(); }
void SetSliderMin(UISlider* s, float v) { s->SetMinValue(v); }
float SliderMax(UISlider* s) { return s->maxValue(); }
void SetSliderMax(UISlider* s, float v) { s->SetMaxValue(v); }
// Registered without a setter, so the index is offered to the scripts for reading only.
int ImageIndex(LoopImagedButton* b) { return b->_index; }

int GetMouseButtonDownData(lua_State* L) {
    return Guarded(L, [L] {
        auto* module = luabind::Stack<CustomStandaloneInputModule*>::CheckSelf(L, 1);
        // The script receives copied values because the data belongs to the module and lasts only
        // until the pointer is removed. A table kept by the script does not follow the pointer; it
        // has to call again for a newer position.
        return PushPointerEventData(L, module->GetMouseButtonDownData());
    });
}

} // namespace

// ---- [SECTION] ComplexButton ----

LUABIND_BINDINGS(BindComplexButton, luabind::kSystemBindingOrder + 1) {
    // Both binding blocks make this call. They share one order value, so neither relies on the
    // other having run first.
    luabind::DelegateRegistry::RegisterDefaults();
    using CB = ComplexButton;
    // Kept in a variable because the callback properties and methods are added to the same class
    // further down, after the lists.
    luabind::Class<CB, engine::Component> cls(state, "ComplexButton");
    // Each property names its field twice, once to read and once to write, and the two must agree.
    // A part type that differs from the field's type does not compile.
    cls.Property<&GetPart<engine::Toggle, &CB::mainTgl>, &SetPart<engine::Toggle, &CB::mainTgl>>("mainTgl")
        .Property<&GetPart<engine::Slider, &CB::mainSlider>, &SetPart<engine::Slider, &CB::mainSlider>>("mainSlider")
        .Property<&GetPart<UISlider, &CB::uiSlider>, &SetPart<UISlider, &CB::uiSlider>>("uiSlider")
        .Property<&GetPart<engine::Dropdown, &CB::mainDp>, &SetPart<engine::Dropdown, &CB::mainDp>>("mainDp")
        .Property<&GetPart<engine::InputField, &CB::inputField>, &SetPart<engine::InputField, &CB::inputField>>(
            "inputField")
        .Property<&GetPart<engine::Button, &CB::lockBtn>, &SetPart<engine::Button, &CB::lockBtn>>("lockBtn")
        .Property<&GetPart<engine::Button, &CB::normalBtn>, &SetPart<engine::Button, &CB::normalBtn>>("normalBtn")
        .Property<&GetPart<engine::Button, &CB::foreBtn>, &SetPart<engine::Button, &CB::foreBtn>>("foreBtn")
        .Property<&GetPart<engine::Button, &CB::overlayBtn>, &SetPart<engine::Button, &CB::overlayBtn>>("overlayBtn")
        .Property<&GetPart<RedDot, &CB::redDot>, &SetPart<RedDot, &CB::redDot>>("redDot");

    lua_State* L = state.L();
    // Uses the same type and name as cls, so the lists belong with the other members of
    // ComplexButton.
    luabind::detail::ClassInfo& info = luabind::detail::OpenClass(L, typeid(CB), "ComplexButton", nullptr);
    using luabind::detail::Slot;
    // The list accessors work on the Lua stack themselves, so they are added by slot and not
    // through Property, which is given typed getters and setters. Reading and writing need one
    // entry each, under the same name.
    luabind::detail::AddToClass(L, info, Slot::Getter, "labels", &GetList<engine::Text, &CB::labels>);
    luabind::detail::AddToClass(L, info, Slot::Setter, "labels", &SetList<engine::Text, &CB::labels>);
    luabind::detail::AddToClass(L, info, Slot::Getter, "imgs", &GetList<engine::Image, &CB::imgs>);
    luabind::detail::AddToClass(L, info, Slot::Setter, "imgs", &SetList<engine::Image, &CB::imgs>);
    luabind::detail::AddToClass(L, info, Slot::Getter, "objs", &GetList<engine::GameObject, &CB::objs>);
    luabind::detail::AddToClass(L, info, Slot::Setter, "objs", &SetList<engine::GameObject, &CB::objs>);

// One row makes three script members: the callback property, its registering method and the relay.
// The names are taken from the C++ identifiers, so renaming a member here also renames it for the
// scripts.
#define COMPLEX_BUTTON_CALLBACK(Type, field, Reg, Relay)                                                               \
    cls.Property<&IsSet<CB::Type, &CB::field>, &SetCallback<CB::Type, &CB::field>>(#field)                             \
        .Method<&CB::Reg>(#Reg)                                                                                        \
        .Method<&CB::Relay>(#Relay);
    // This row gives the property onLockBtnClick and the methods RegOnLockBtnClick and
    // OnLockBtnClick. Property and relay differ only in the case of the first letter: assigning
    // the first sets the callback, calling the second runs it without any press.
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onLockBtnClick, RegOnLockBtnClick, OnLockBtnClick)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onLockBtnDown, RegOnLockBtnDown, OnLockBtnDown)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onLockBtnUp, RegOnLockBtnUp, OnLockBtnUp)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onNormalBtnClick, RegOnNormalBtnClick, OnNormalBtnClick)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onNormalBtnDown, RegOnNormalBtnDown, OnNormalBtnDown)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onNormalBtnUp, RegOnNormalBtnUp, OnNormalBtnUp)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onForeBtnClick, RegOnForeBtnClick, OnForeBtnClick)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onForeBtnDown, RegOnForeBtnDown, OnForeBtnDown)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onForeBtnUp, RegOnForeBtnUp, OnForeBtnUp)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onOverlayBtnClick, RegOnOverlayBtnClick, OnOverlayBtnClick)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onOverlayBtnDown, RegOnOverlayBtnDown, OnOverlayBtnDown)
    COMPLEX_BUTTON_CALLBACK(VoidDelegate, onOverlayBtnUp, RegOnOverlayBtnUp, OnOverlayBtnUp)
    COMPLEX_BUTTON_CALLBACK(BoolDelegate, onMainTglValueChanged, RegOnMainTglValueChanged, OnMainTglValueChanged)
    COMPLEX_BUTTON_CALLBACK(FloatDelegate, onMainSliderValueChanged, RegOnMainSliderValueChanged,
                            OnMainSliderValueChanged)
    COMPLEX_BUTTON_CALLBACK(FloatDelegate, onUISliderValueChangeEnd, RegOnUISliderValueChangeEnd,
                            OnUISliderValueChangeEnd)
    COMPLEX_BUTTON_CALLBACK(IntDelegate, onMainDpValueChanged, RegOnMainDpValueChanged, OnMainDpValueChanged)
    COMPLEX_BUTTON_CALLBACK(StringDelegate, onInputValueChanged, RegOnInputValueChanged, OnInputValueChanged)
    COMPLEX_BUTTON_CALLBACK(StringDelegate, onInputValueChangedEnd, RegOnInputValueChangedEnd, OnInputValueChangedEnd)
#undef COMPLEX_BUTTON_CALLBACK
    cls.Method<&CB::RegOnMainSliderValueChangeEnd>("RegOnMainSliderValueChangeEnd")
        .Method<&CB::OnEnable>("OnEnable")
        .Method<&CB::OnDisable>("OnDisable");
}

// ---- [SECTION] ConsecutiveReactButton, UISlider, LoopImagedButton, CustomStandaloneInputModule ----

LUABIND_BINDINGS(BindPointerInputComponents, luabind::kSystemBindingOrder + 1) {
    luabind::DelegateRegistry::RegisterDefaults();
    using CRB = ConsecutiveReactButton;
    // The script class is based on Component, not on a button class, so the button features the
    // scripts use, such as interactable and the click event, are listed here one by one. Each Add
    // method has a Remove partner bound to the same event.
    luabind::Class<CRB, engine::Component>(state, "ConsecutiveReactButton")
        .Property<&ReactOnce, &SetReactOnce>("reactOnce")
        .Property<&ReactInterval, &SetReactInterval>("reactInterval")
        .Property<&Interactable, &SetInteractable>("interactable")
        .Method<&AddVoid<CRB, &CRB::onPointerDown>>("AddOnPointerDown")
        .Method<&RemoveVoid<CRB, &CRB::onPointerDown>>("RemoveOnPointerDown")
        .Method<&AddVoid<CRB, &CRB::onPointerUp>>("AddOnPointerUp")
        .Method<&RemoveVoid<CRB, &CRB::onPointerUp>>("RemoveOnPointerUp")
        .Method<&AddVoid<CRB, &CRB::onPointerExit>>("AddOnPointerExit")
        .Method<&RemoveVoid<CRB, &CRB::onPointerExit>>("RemoveOnPointerExit")
        .Method<&AddReactClick>("AddOnClick")
        .Method<&RemoveReactClick>("RemoveOnClick");

    // Listeners added here stand beside the relay that ComplexButton wires to its own uiSlider;
    // removing one by its handle leaves the others.
    luabind::Class<UISlider, engine::Component>(state, "UISlider")
        .Property<&SliderValue, &SetSliderValue>("value")
        .Property<&SliderMin, &SetSliderMin>("minValue")
        .Property<&SliderMax, &SetSliderMax>("maxValue")
        .Property<&Interactable, &SetInteractable>("interactable")
        .Method<&AddValueChangeEnd>("AddOnValueChangeEnd")
        .Method<&RemoveValueChangeEnd>("RemoveOnValueChangeEnd");

    luabind::Class<LoopImagedButton, engine::Component>(state, "LoopImagedButton")
        .Method<&LoopImagedButton::ResetImage>("ResetImage")
        .Method<&LoopImagedButton::ShowIndexImage>("ShowIndexImage")
        .Property<&ImageIndex>("index")
        .Property<&Interactable, &SetInteractable>("interactable");

    // A raw method, because the function reads its argument from the stack and pushes the result
    // table itself.
    luabind::Class<CustomStandaloneInputModule, engine::Component>(state, "CustomStandaloneInputModule")
        .RawMethod("GetMouseButtonDownData", &GetMouseButtonDownData);
}
