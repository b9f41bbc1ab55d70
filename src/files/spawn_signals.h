// The signals of a program this one starts with posix_spawn.
#pragma once

#include <signal.h>
#include <spawn.h>

namespace brevan {

// Sets `attr` (initialised) so that the program started blocks no signal and
// takes every signal this one blocks, ignores or handles at its default;
// `moreFlags` are added to those flags (POSIX_SPAWN_SETSID, say).
inline void SpawnWithDefaultSignals(posix_spawnattr_t& attr, short moreFlags = 0) {
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | moreFlags));
}

}  // namespace brevan
