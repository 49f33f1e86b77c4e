#pragma once

#include "protocol/BotEvent.h"

// The library's one export and the host's only way in. The host calls it once per event of each
// of its bots, from one thread, one call at a time:
//
//   BotEvent event = {handle, 0 /* Connect */, versionWord, callback, playerList, ...};
//   talk(event);   // answers, if any, reach `callback` before talk returns
//
// It never reports a failure and never lets an exception out. Linux exports it as
// _Z4talkR8BotEvent; the Windows DLL under the name a 32-bit MSVC host gives
// `void __stdcall talk(BotEvent&)` (see strellix-x86.def).
#if defined(_WIN32)
#define STRELLIX_EXPORT
#else
#define STRELLIX_EXPORT __attribute__((visibility("default")))
#endif

STRELLIX_EXPORT void STRELLIX_HOSTCALL talk(BotEvent& event) noexcept;
