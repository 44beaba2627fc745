#pragma once
// A read-only snapshot of one pool entry, for inspectors.

#include <string>
#include <utility>

#include "framework/objectpool/ObjectBase.h"

namespace VovavAzurav {

class ObjectInfo {
public:
    ObjectInfo(std::string name, bool locked, bool customCanReleaseFlag, int priority, ObjectBase::WallTime lastUseTime,
               int spawnCount)
        : m_Name(std::move(name)), m_Locked(locked), m_CustomCanReleaseFlag(customCanReleaseFlag), m_Priority(priority),
          m_LastUseTime(lastUseTime), m_SpawnCount(spawnCount) {}

    const std::string& Name() const { return m_Name; }                   // the object's name; empty when unnamed
    bool Locked() const { return m_Locked; }                             // locked objects are never released by a pass
    bool CustomCanReleaseFlag() const { return m_CustomCanReleaseFlag; } // the wrapper's own release permission
    int Priority() const { return m_Priority; }                          // lower is released first
    ObjectBase::WallTime LastUseTime() const { return m_LastUseTime; }   // UTC, for display
    int SpawnCount() const { return m_SpawnCount; }                      // current holders
    bool IsInUse() const { return m_SpawnCount > 0; }

private:
    std::string m_Name;
    bool m_Locked;
    bool m_CustomCanReleaseFlag;
    int m_Priority;
    ObjectBase::WallTime m_LastUseTime;
    int m_SpawnCount;
};

} // namespace VovavAzurav
