// quorvel_peer: the stand-in server on its own, for trying the program and for tests that
// start it as a program.

#include "tests/peer/peer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Returns the exit status for a bad command line, so main can write `return usage()`; a peer that
// cannot start exits with 1 instead.
int usage() {
  std::cerr << "usage: quorvel_peer [--port N] [--data FILE] [--seed demo [--board LISTSxCARDS]]\n"
               "                    [--access-ttl SECONDS]\n"
               "                    [--keep-alive SECONDS] [--manifest-build N] [--delay PATH=MS]\n"
               "                    [--fail PATH=STATUS] [--drop PATH]\n"
               "Listens on 127.0.0.1 only. A PATH ending in * matches every path that begins with it.\n";
  return 2;
}

// Splits at the last '=', so a path may hold one itself: "/a=b=500" gives "/a=b" and 500. An empty
// path, a missing '=' or a value that is no number returns false; `path` may already be set by
// then.
bool split(const std::string& text, std::string& path, int& value) {
  const auto eq = text.rfind('=');
  if (eq == std::string::npos || eq == 0) return false;
  path = text.substr(0, eq);
  try {
    value = std::stoi(text.substr(eq + 1));
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  quorvel::peer::PeerOptions options;
  bool seed = false;
  int boardLists = 0, boardCards = 0;
  struct Fault {
    std::string kind, path;
    int value;
  };
  // Faults wait here because the peer can only be made once all options are known. The option's
  // own name serves as the kind.
  std::vector<Fault> faults;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> std::string {
      // A lambda cannot return from main, so a missing value ends the process here. Otherwise the
      // index moves on, and the loop does not read the value as an option.
      if (i + 1 >= argc) std::exit(usage());
      return argv[++i];
    };
    try {
      if (arg == "--port")
        options.port = std::stoi(next());
      else if (arg == "--data")
        options.dataFile = next();
      else if (arg == "--seed") {
        if (next() != "demo") return usage();
        seed = true;
      } else if (arg == "--board") {
        const std::string shape = next();
        // "3x40" gives 3 lists of 40 cards. Empty lists are allowed, but there must be at least
        // one list, which lets a nonzero boardLists mean that a board was asked for.
        const auto x = shape.find('x');
        if (x == std::string::npos) return usage();
        boardLists = std::stoi(shape.substr(0, x));
        boardCards = std::stoi(shape.substr(x + 1));
        if (boardLists < 1 || boardCards < 0) return usage();
      } else if (arg == "--access-ttl")
        options.accessTokenSeconds = std::stoi(next());
      else if (arg == "--keep-alive")
        options.keepAliveSeconds = std::stoi(next());
      else if (arg == "--manifest-build")
        options.manifestBuild = std::stoi(next());
      else if (arg == "--delay" || arg == "--fail") {
        Fault fault{arg, {}, 0};
        if (!split(next(), fault.path, fault.value)) return usage();
        faults.push_back(fault);
      } else if (arg == "--drop")
        faults.push_back({arg, next(), 0});
      else
        return usage();
    } catch (const std::exception&) {
      return usage();
    }
  }

  // Checked after the loop so that --seed and --board may come in either order. The large board
  // goes to the demo account, which exists only with --seed.
  if (boardLists && !seed) return usage();

  // Signals are taken by sigwait below, not by a handler in some server thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before start(): new threads inherit this mask. A server thread with the signals
  // unblocked could take one with its default action and end the process before stop() has saved
  // the data.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  quorvel::peer::Peer peer(options);
  try {
    peer.start();
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  for (const Fault& fault : faults) {
    if (fault.kind == "--delay")
      peer.setDelay(fault.path, fault.value);
    else if (fault.kind == "--fail")
      peer.setStatus(fault.path, fault.value);
    else
      peer.setDrop(fault.path);
  }
  std::cout << "address: " << peer.baseUrl() << "\n";
  if (seed) {
    const auto account = peer.seedDemo();
    if (boardLists) peer.seedLargeBoard(account.email, boardLists, boardCards);
    std::cout << "email: " << account.email << "\n";
    std::cout << "password: " << account.password << "\n";
  }
  // A program that reads this through a pipe needs the lines now; they would otherwise sit in the
  // buffer while the main thread waits below.
  std::cout.flush();

  int received = 0;
  // A signal that came during startup is still pending, since it was blocked, and ends this wait
  // at once.
  sigwait(&stopSignals, &received);
  peer.stop();
  return 0;
}
