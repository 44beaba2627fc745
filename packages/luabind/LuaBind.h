#pragma once
// The Lua binding layer in one include.

#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/CJson.h"
#include "packages/luabind/ClassBinding.h"
#include "packages/luabind/Delegate.h"
#include "packages/luabind/EngineBindings.h"
#include "packages/luabind/IScriptSource.h"
#include "packages/luabind/LuaException.h"
#include "packages/luabind/LuaFileUtils.h"
#include "packages/luabind/LuaFunction.h"
#include "packages/luabind/LuaLooper.h"
#include "packages/luabind/LuaState.h"
#include "packages/luabind/Stack.h"
