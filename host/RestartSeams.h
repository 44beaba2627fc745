#pragma once
// The steps of the soft restart that other folders own. Each holds the real step by default; tests
// replace them to watch the order, and Reset puts the real steps back.

#include <functional>

struct RestartSeams {
    // GameSession::Instance().Dispose(): closes the scripts' server session.
    static std::function<void()> DisposeGameSession;
    // PoolManager::Instance().Dispose(): the game object pool and every pooled clone.
    static std::function<void()> DisposePoolManager;
    // ResourceModule::ForceUnloadAllAssets(): every loaded asset.
    static std::function<void()> ForceUnloadAllAssets;

    // Puts every step back to the real one.
    static void Reset();
};
