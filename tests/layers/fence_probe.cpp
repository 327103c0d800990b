// Parsed against one layer's include folder: the state side is in sight of every layer above it,
// the server side of the root alone.
#if !__has_include("app/state/boards_notifier.h") || !__has_include("app/models/api_exception.h")
#error "the state side or the records are out of sight"
#endif
#if __has_include("app/data/api_client.h") != QUORVEL_SEES_SERVER ||                       \
                  __has_include("app/data/quorvel_repository.h") != QUORVEL_SEES_SERVER || \
                                __has_include("app/auth/auth_notifier.h") != QUORVEL_SEES_SERVER
#error "the server side is in sight of a layer that may not see it, or out of the root's"
#endif
