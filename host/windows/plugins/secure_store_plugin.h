#pragma once

#include "engine/native_service.h"

#ifdef SORVANE_SECURE_STORE_BUILD
#define SORVANE_SECURE_STORE_API __declspec(dllexport)
#else
#define SORVANE_SECURE_STORE_API __declspec(dllimport)
#endif

// The secure credential store on the Windows Credential Manager, one generic credential per key.
// "read" {"key"} answers the text or none; "write" {"key", "value"}; "delete" {"key"}. Failures
// answer with a reason that never contains the value.
extern "C" SORVANE_SECURE_STORE_API void registerSecureStorePlugin(quorvel::PluginRegistrar* registrar);
