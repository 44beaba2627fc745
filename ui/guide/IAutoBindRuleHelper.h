#pragma once
// Decides from an object's name which component of it is bound, and under which field name.

#include <string>
#include <vector>

namespace engine {
class Transform;
}

class IAutoBindRuleHelper {
public:
    virtual ~IAutoBindRuleHelper() = default;
    // True when `targetTransform`'s object is bound; then its field name and component type name are appended.
    virtual bool IsValidBind(engine::Transform* targetTransform, std::vector<std::string>& filedNames,
                             std::vector<std::string>& componentTypeNames) = 0;
};
