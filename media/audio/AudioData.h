#pragma once
// The clip that an agent plays: its package handle and whether the clip pool owns that handle. A pooled
// record of the reference pool.

#include <memory>

#include "engine/core/Type.h"
#include "framework/memory/MemoryObject.h"
#include "packages/assetpkg/Handles.h"

namespace VovavAzurav {

class AudioData final : public engine::Reflected, public MemoryObject {
    ENGINE_TYPE(AudioData)
public:
    // The clip's handle; null once dealloced.
    const std::shared_ptr<assetpkg::AssetHandle>& AssetOperationHandle() const { return _assetOperationHandle; }
    // True when the clip pool owns the handle (then DeAlloc leaves it loaded).
    bool InPool() const { return _inPool; }

    // A record from the reference pool holding `handle`; the caller owns it until DeAlloc.
    static AudioData* Alloc(std::shared_ptr<assetpkg::AssetHandle> handle, bool inPool);
    // Releases the handle unless the clip pool owns it, clears the record and gives it back; null is ignored.
    static void DeAlloc(AudioData* data);

    void InitFromPool() override {}
    void RecycleToPool() override;
    void Clear() override;

private:
    std::shared_ptr<assetpkg::AssetHandle> _assetOperationHandle;
    bool _inPool = false;
};

} // namespace VovavAzurav
