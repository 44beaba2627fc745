#pragma once
// Pending sprite assignments by asset location: the records that ResourceExtComponent loads a sprite for and
// then checks until the assignment is over. Records live in the reference pool (MemoryPool); the component
// owns one from SetAssetByResources until it releases the assignment. Main thread only.

#include <stdexcept>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteRenderer.h"
#include "engine/core/Type.h"
#include "engine/ui/Image.h"
#include "framework/memory/IMemory.h"

// Raised when an asset handed to a setter is not of the kind it sets.
class InvalidCastException : public std::runtime_error {
public:
    InvalidCastException() : std::runtime_error("Specified cast is not valid.") {}
};

// A pending asset assignment.
class ISetAssetObject {
    ENGINE_INTERFACE(ISetAssetObject)
public:
    virtual ~ISetAssetObject() = default;
    // The asset location to load.
    virtual const std::string& Location() const = 0;
    // Sets the loaded asset on the target; an asset of the wrong kind raises InvalidCastException.
    virtual void SetAsset(engine::Object* asset) = 0;
    // True once the assignment is over (the target is gone or shows something else).
    virtual bool IsCanRelease() = 0;
};

class SetSpriteObject final : public engine::Reflected, public VovavAzurav::IMemory, public ISetAssetObject {
    ENGINE_TYPE(SetSpriteObject)
public:
    enum class SetType { None = 0, Image = 1, SpriteRender = 2 };

    // A record from MemoryPool for a UI image (the caller owns it until it hands it on).
    static SetSpriteObject* Create(engine::Image* image, std::string location, bool setNativeSize = false);
    // A record from MemoryPool for a sprite renderer.
    static SetSpriteObject* Create(engine::SpriteRenderer* spriteRenderer, std::string location);

    const std::string& Location() const override { return m_Location; }
    // Stores the sprite; an image gets it (and its native size when asked), else a sprite renderer does.
    void SetAsset(engine::Object* asset) override;
    // Image / SpriteRender: true when the target is gone or shows no sprite, false while the record holds no
    // sprite yet (true when the sprite it set was destroyed since), otherwise true when the target shows
    // another sprite. None: always true.
    bool IsCanRelease() override;
    // Back to a fresh record: no targets, no sprite, no location, type None, no native size.
    void Clear() override;

    SetType setType() const { return m_SetType; }
    engine::Image* image() const { return m_Image.Get(); }
    engine::SpriteRenderer* spriteRenderer() const { return m_SpriteRenderer.Get(); }
    // The sprite set; null before SetAsset and once the sprite was destroyed.
    engine::Sprite* Sprite() const { return m_Sprite.Get(); }
    bool setNativeSize() const { return m_SetNativeSize; }

private:
    SetType m_SetType = SetType::None;
    engine::Ref<engine::Image> m_Image;
    engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
    engine::Ref<engine::Sprite> m_Sprite;
    std::string m_Location;
    bool m_SetNativeSize = false;
};
