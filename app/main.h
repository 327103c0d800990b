#pragma once

namespace quorvel {

class AppHost;

// The application's entry point: Dutch locale, Qt's Dutch texts, the bundled fonts, the screen
// picture's crash recovery, then the root view.
void main(AppHost& host);

}  // namespace quorvel
