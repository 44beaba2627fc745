/*
 * Pairs one sprite location with one target, a UI image or a sprite renderer, in a pooled record.
 * Create takes a record from the pool and fills it, SetAsset puts the loaded sprite on the target,
 * and IsCanRelease then compares what the target shows with the sprite the record set. Each Create
 * writes only the fields of its own kind, so it relies on Clear having reset the others.
 */
#include "resources/SetSpriteObject.h"

#include "framework/memory/MemoryPool.h"

ENGINE_REGISTER_TYPE(ISetAssetObject, "ISetAssetObject")
ENGINE_REGISTER_TYPE(SetSpriteObject, "SetSpriteObject", engine::Reflected, VovavAzurav::IMemory, ISetAssetObject)

SetSpriteObject* SetSpriteObject::Create(engine::Image* image, std::string location, bool setNativeSize) {
    auto* record = VovavAzurav::MemoryPool::Acquire<SetSpriteObject>();
    record->m_SetType = SetType::Image;
    record->m_Image = image;
    record->m_Location = std::move(location);
    record->m_SetNativeSize = setNativeSize;
    return record;
}

SetSpriteObject* SetSpriteObject::Create(engine::SpriteRenderer* spriteRenderer, std::string location) {
    auto* record = VovavAzurav::MemoryPool::Acquire<SetSpriteObject>();
    record->m_SetType = SetType::SpriteRender;
    record->m_SpriteRenderer = spriteRenderer;
    record->m_Location = std::move(location);
    return record;
}

void SetSpriteObject::SetAsset(engine::Object* asset) {
    auto* sprite = dynamic_cast<engine::Sprite*>(asset);
    // The cast also gives null for a null asset, so that raises too, before the record or the
    // target has changed.
    if (sprite == nullptr) throw InvalidCastException();
    m_Sprite = sprite;
    // The references decide here, not m_SetType: a target destroyed during the load gets nothing,
    // yet the sprite stays recorded.
    if (engine::Image* target = m_Image.Get()) {
        target->SetSpriteAsset(sprite);
        if (m_SetNativeSize) target->SetNativeSize();
    } else if (engine::SpriteRenderer* renderer = m_SpriteRenderer.Get()) {
        renderer->SetSprite(sprite);
    }
}

bool SetSpriteObject::IsCanRelease() {
    engine::Sprite* shown = nullptr;
    switch (m_SetType) {
    case SetType::Image: {
        engine::Image* target = m_Image.Get();
        if (target == nullptr) return true;
        shown = target->spriteAsset();
        break;
    }
    case SetType::SpriteRender: {
        engine::SpriteRenderer* renderer = m_SpriteRenderer.Get();
        if (renderer == nullptr) return true;
        shown = renderer->sprite();
        break;
    }
    case SetType::None:
        return true;
    }
    if (shown == nullptr) return true;
    engine::Sprite* mine = m_Sprite.Get();
    // Never set: the load is still to come. Set and since destroyed (its bundle went): nothing is held.
    if (mine == nullptr) return m_Sprite.LifeBlock() != nullptr;
    // Example: after setting sprite A the answer is false while the target shows A, and true once
    // other code puts B there.
    return shown != mine;
}

void SetSpriteObject::Clear() {
    m_Image = nullptr;
    m_SpriteRenderer = nullptr;
    m_Sprite = nullptr;
    m_Location.clear();
    m_SetType = SetType::None;
    m_SetNativeSize = false;
}
