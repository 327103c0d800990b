#pragma once

namespace quorvel {

class AppHost;

// The application's entry point: Dutch locale, the first frame's fonts, the screen picture's
// crash recovery, then the root view; Qt's Dutch texts and the other fonts after the first paint.
void main(AppHost& host);

}  // namespace quorvel
