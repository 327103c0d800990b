/*
 * Marks the engine's interface as exported while SORVANE_ENGINE_BUILD is defined, imported
 * otherwise.
 */
#pragma once

#ifdef SORVANE_ENGINE_BUILD
#define SORVANE_ENGINE_API __declspec(dllexport)
#else
#define SORVANE_ENGINE_API __declspec(dllimport)
#endif
