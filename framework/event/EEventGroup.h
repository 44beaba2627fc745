#pragma once

namespace VovavAzurav {

// Group of an event interface.
enum class EEventGroup : int {
    GroupUI = 0,
    GroupLogic = 1,
};

} // namespace VovavAzurav
