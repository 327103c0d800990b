#pragma once

namespace quorvel {

class MessageBar;
class Navigator;
class ProviderContainer;
class ThemeManager;
struct Pickers;

// What a screen may touch, handed to it when it is made, so a test builds one screen alone.
struct ScreenContext {
  ProviderContainer& state;
  Navigator& navigator;
  MessageBar& messages;
  ThemeManager& theme;
  Pickers& pickers;  // scripted in tests
};

}  // namespace quorvel
