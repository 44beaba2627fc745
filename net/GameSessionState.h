#pragma once

// States of the scripts' server session, as the scripts see them.
enum class GameSessionState : int { DEFAULT = 0, CONNECTED = 1, CONNECT_FAILED = 2, DISCONNECT = 3 };
