#pragma once
// Base of the debugger's pages whose content scrolls: OnDraw opens a vertical scroll view around
// OnDrawScrollableWindow. Also the row and byte-size helpers that the information pages share.

#include <cstdint>
#include <string>
#include <string_view>

#include "debugger/IDebuggerWindow.h"
#include "engine/math/Vector.h"

namespace VovavAzurav {

class ScrollableDebuggerWindowBase : public IDebuggerWindow {
public:
    static constexpr float TitleWidth = 240; // GUI units: the title column of a row

    void Initialize(const std::vector<std::any>& args) override {}
    void Shutdown() override {}
    void OnEnter() override {}
    void OnLeave() override {}
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override {}
    // The scroll view around OnDrawScrollableWindow; keeps the scroll position between frames.
    void OnDraw() final;

    // One row: the title in the title column, then the content as plain text; pressing the content copies
    // it to the clipboard.
    static void DrawItem(std::string_view title, std::string_view content);
    // "{0} Bytes" below 1024, else the count in KB, MB, GB, TB, PB or EB with two decimals (single precision).
    static std::string GetByteLengthString(int64_t byteLength);

protected:
    virtual void OnDrawScrollableWindow() = 0;

private:
    engine::Vector2 m_ScrollPosition;
};

} // namespace VovavAzurav
