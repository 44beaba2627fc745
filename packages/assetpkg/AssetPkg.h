#pragma once
// Everything of the asset-bundle package manager.

#include "packages/assetpkg/BuildConfig.h"
#include "packages/assetpkg/BuildinFileManifest.h"
#include "packages/assetpkg/Crypto.h"
#include "packages/assetpkg/Handles.h"
#include "packages/assetpkg/Hooks.h"
#include "packages/assetpkg/Manifest.h"
#include "packages/assetpkg/Operations.h"
#include "packages/assetpkg/Package.h"
#include "packages/assetpkg/PackageBuilder.h"
#include "packages/assetpkg/PackageSystem.h"
#include "packages/assetpkg/Types.h"
