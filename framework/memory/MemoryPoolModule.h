#pragma once
// Scene component that chooses the reference pool's strict mode when it starts.

#include "framework/memory/MemoryPool.h"
#include "framework/module/Module.h"

namespace VovavAzurav {

class MemoryPoolModule : public Module {
    ENGINE_TYPE(MemoryPoolModule)
public:
    // Reads "m_EnableStrictCheck" (an integer of MemoryStrictCheckType); missing keeps AlwaysEnable.
    void LoadSettings(const engine::Settings& settings) override;
    // Applies the strict-check choice to MemoryPool.
    void Start() override;

    MemoryStrictCheckType StrictCheckType() const { return m_EnableStrictCheck; }
    void SetStrictCheckType(MemoryStrictCheckType value) { m_EnableStrictCheck = value; }

    // MemoryPool's strict flag.
    bool EnableStrictCheck() const { return MemoryPool::EnableStrictCheck(); }
    // Stores the flag in MemoryPool; switching it on logs that performance suffers.
    void SetEnableStrictCheck(bool value);

private:
    MemoryStrictCheckType m_EnableStrictCheck = MemoryStrictCheckType::AlwaysEnable;
};

} // namespace VovavAzurav
