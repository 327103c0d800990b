#pragma once

#include "engine/native_service.h"

#include <string_view>

#ifdef SORVANE_URL_LAUNCHER_BUILD
#define SORVANE_URL_LAUNCHER_API __declspec(dllexport)
#else
#define SORVANE_URL_LAUNCHER_API __declspec(dllimport)
#endif

// "launch" {"url"}: opens an http or https link in the system's browser, answers true when it did.
extern "C" SORVANE_URL_LAUNCHER_API void registerUrlLauncherPlugin(quorvel::PluginRegistrar* registrar);
