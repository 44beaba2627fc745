/*
 * Shows two-button dialogs and recycles them through two lists that own them, one for shown and
 * one for hidden dialogs. Show reuses the first hidden dialog or builds one from the template, and
 * Init fills in its texts. A click runs through HandleEvent, which moves the dialog to the hidden
 * list and then calls the callback. Between calls a dialog's owner sits in one list only; Close
 * and CloseAll move it, Dispose frees it. The lists have no lock, so calls must stay on one
 * thread.
 */
#include "startup/update/MessageBox.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kTemplateName = "MessageBox";
// These paths are relative to the template's root and must match its object tree; FindPart throws
// on a mismatch.
constexpr const char* kTitlePath = "BG/Title/label_title";
constexpr const char* kContentPath = "BG/label_des";
constexpr const char* kTextOkPath = "BG/btn_yes/text";
constexpr const char* kTextNoPath = "BG/btn_no/text";
constexpr const char* kButtonOkPath = "BG/btn_yes";
constexpr const char* kButtonNoPath = "BG/btn_no";

// The lists own the dialogs; a dialog moves between them by moving its pointer.
using DialogList = std::vector<std::unique_ptr<MessageBox>>;

DialogList& ShowedList() {
    static DialogList list;
    return list;
}

DialogList& HiddenList() {
    static DialogList list;
    return list;
}

DialogList::iterator FindIn(DialogList& list, const MessageBox* box) {
    return std::find_if(list.begin(), list.end(), [box](const auto& p) { return p.get() == box; });
}

// Takes `box` out of `list`; null when it is not there.
std::unique_ptr<MessageBox> TakeFrom(DialogList& list, const MessageBox* box) {
    auto it = FindIn(list, box);
    if (it == list.end()) return nullptr;
    // The owner is moved out before the erase, which then removes only an empty slot. The dialog
    // itself does not move, so raw pointers to it stay valid.
    std::unique_ptr<MessageBox> owned = std::move(*it);
    list.erase(it);
    return owned;
}

std::vector<MessageBox*> Pointers(const DialogList& list) {
    std::vector<MessageBox*> result;
    result.reserve(list.size());
    for (const auto& p : list)
        result.push_back(p.get());
    return result;
}

template <class T> T* FindPart(engine::GameObject& root, const char* path) {
    engine::Transform* child = root.transform()->Find(path);
    T* part = child != nullptr ? child->gameObject()->GetComponent<T>() : nullptr;
    // A missing object and an object without the component end in the same exception, so callers
    // never receive null.
    if (part == nullptr) {
        throw std::runtime_error(std::string("The template \"") + kTemplateName + "\" has no " +
                                 engine::TypeOf<T>().FullName() + " at \"" + path + "\"");
    }
    return part;
}

// Hidden dialogs whose scene object was destroyed from outside (a player reset) cannot be shown again.
void DropDeadHidden() {
    auto& hidden = HiddenList();
    hidden.erase(std::remove_if(hidden.begin(), hidden.end(), [](const auto& p) { return p->gameObject() == nullptr; }),
                 hidden.end());
}

} // namespace

MessageBox* MessageBox::Show(const std::string& title, const std::string& content, Completed completed,
                             const std::string& ok, const std::string& no) {
    // Runs before the reuse check, since otherwise the front dialog could be one that has no scene
    // object left to activate.
    DropDeadHidden();
    auto& hidden = HiddenList();
    if (!hidden.empty()) {
        MessageBox* box = hidden.front().get();
        // A dialog hidden by CloseAll still holds its unanswered callback; this assignment drops
        // it.
        box->completed = std::move(completed);
        // Init appends to the shown list, so the owner moves there first and only then leaves the hidden one.
        ShowedList().push_back(std::move(hidden.front()));
        hidden.erase(hidden.begin());
        box->Init(title, content, ok, no);
        // Activated only after Init, so the captions of the previous use do not show.
        box->m_gameObject->SetActive(true);
        return box;
    }

    engine::GameObject* original = engine::Resources::LoadTemplate(kTemplateName);
    if (original == nullptr) {
        throw std::runtime_error(std::string("The built-in template \"") + kTemplateName + "\" is missing");
    }
    auto owned = std::make_unique<MessageBox>();
    MessageBox* box = owned.get();
    box->m_visible = true;
    engine::GameObject* instance = engine::Instantiate(*original);
    engine::Object::DontDestroyOnLoad(instance);
    box->m_gameObject.Reset(instance);
    // If a part is missing, `owned` frees only the MessageBox. The instance has been exempted from
    // scene unloading, so it is destroyed explicitly before the exception goes on.
    try {
        box->_title.Reset(FindPart<engine::Text>(*instance, kTitlePath));
        box->_content.Reset(FindPart<engine::Text>(*instance, kContentPath));
        box->_textOk.Reset(FindPart<engine::Text>(*instance, kTextOkPath));
        box->_textNo.Reset(FindPart<engine::Text>(*instance, kTextNoPath));
        // The click handlers keep the raw pointer, which holds because the lists move the owner
        // and never the dialog object.
        FindPart<engine::Button>(*instance, kButtonOkPath)->onClick().Add([box] { box->OnClickOk(); });
        FindPart<engine::Button>(*instance, kButtonNoPath)->onClick().Add([box] { box->OnClickNo(); });
    } catch (...) {
        engine::Object::DestroyImmediate(instance);
        throw;
    }
    box->completed = std::move(completed);
    // Listed only once all its parts are found, so a half-built dialog never gets into the pool.
    // `owned` is null from here on, which is why `box` is used below.
    ShowedList().push_back(std::move(owned));
    box->Init(title, content, ok, no);
    return box;
}

void MessageBox::CloseAll() {
    auto& showed = ShowedList();
    auto& hidden = HiddenList();
    for (auto& p : showed) {
        // Hide rather than Close: Close would take the entry out of the list this loop is walking
        // over.
        p->Hide();
        hidden.push_back(std::move(p));
    }
    showed.clear();
}

void MessageBox::Dispose() {
    // Taken out first: destroying a scene object may run code that shows or closes dialogs.
    DialogList hidden = std::move(HiddenList());
    DialogList showed = std::move(ShowedList());
    // A moved-from vector has no guaranteed content, so both lists are emptied explicitly.
    HiddenList().clear();
    ShowedList().clear();
    for (auto& p : hidden)
        p->Destroy();
    for (auto& p : showed)
        p->Destroy();
}

std::vector<MessageBox*> MessageBox::Showed() { return Pointers(ShowedList()); }

std::vector<MessageBox*> MessageBox::Hidden() { return Pointers(HiddenList()); }

void MessageBox::Close() {
    Hide();
    // Closing a dialog that is already hidden finds nothing here, so it is not added to the hidden
    // list twice.
    std::unique_ptr<MessageBox> self = TakeFrom(ShowedList(), this);
    if (self != nullptr) HiddenList().push_back(std::move(self));
}

// Changes only the scene object and the flag, not the lists: a dialog hidden by this call alone
// still counts as shown. Clearing the flag also makes MoveNext return false, which ends a routine
// waiting on the dialog.
void MessageBox::Hide() {
    if (engine::GameObject* go = m_gameObject.Get()) go->SetActive(false);
    m_visible = false;
}

void MessageBox::OnClickOk() { HandleEvent(true); }

void MessageBox::OnClickNo() { HandleEvent(false); }

void MessageBox::HandleEvent(bool isOk) {
    // Stored before Close clears the visible flag, so whoever waits for that flag finds the answer
    // ready in ok().
    m_ok = isOk;
    Close();
    // Taken out before the call: the callback may show a dialog that reuses this one and sets a new callback,
    // which must survive the return.
    Completed callback = std::move(completed);
    // A moved-from std::function may still hold something; null ensures that a second click does
    // not run the same callback again.
    completed = nullptr;
    if (callback) callback(isOk);
}

void MessageBox::SetContent(const std::string& value) {
    if (engine::Text* text = _content.Get()) text->SetText(value);
}

void MessageBox::Init(const std::string& title, const std::string& content, const std::string& ok,
                      const std::string& no) {
    if (engine::Text* t = _title.Get()) t->SetText(title);
    if (engine::Text* t = _content.Get()) t->SetText(content);
    if (engine::Text* t = _textOk.Get()) t->SetText(ok);
    if (engine::Text* t = _textNo.Get()) t->SetText(no);
    // Show has already placed the dialog in the shown list; a direct call registers it here.
    auto& showed = ShowedList();
    // This check prevents a second entry when Show has already listed the dialog. A dialog found
    // in neither list stays unlisted, as there is no owner to move.
    if (FindIn(showed, this) == showed.end()) {
        std::unique_ptr<MessageBox> self = TakeFrom(HiddenList(), this);
        if (self != nullptr) showed.push_back(std::move(self));
    }
    m_visible = true;
}

void MessageBox::Destroy() {
    _content.Reset();
    _textNo.Reset();
    _textOk.Reset();
    _title.Reset();
    // The object may already be gone, in which case the reference gives null and only the
    // references are cleared.
    if (engine::GameObject* go = m_gameObject.Get()) engine::Object::DestroyImmediate(go);
    m_gameObject.Reset();
}
