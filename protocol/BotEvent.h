#pragma once

#include <cstddef>
#include <cstdint>

// The calling form of `talk` and of the host's callback. The 32-bit host calls both as stdcall:
// the called function removes its one 4-byte argument from the stack. 64-bit builds have one
// convention only.
#if defined(__i386__)
#define STRELLIX_HOSTCALL __attribute__((stdcall))
#else
#define STRELLIX_HOSTCALL
#endif

// One slot of an event: an unsigned integer or a reference into host memory. The host's slots are
// 32 bits; a 64-bit build widens them to pointer width at the same starting position, and an
// integer carried in a wide slot is zero-extended.
using HostSlot = std::uintptr_t;

// The record that crosses the boundary in both directions, one per call. It is declared in the
// global namespace, as a struct, because the host finds `talk` by a name decorated with it.
//
// Byte positions (32-bit host / 64-bit build): handle 0 / 0, code 4 / 4, p0..p5 from 8 in steps of
// 4 / 8, then 8 bytes that belong to the host (32-39 / 56-63): never read, never set.
struct BotEvent {
  std::uint32_t handle;  // the bot that the event concerns; never 0 on an outgoing event
  std::uint32_t code;    // incoming and outgoing codes are numbered separately
  HostSlot p0;
  HostSlot p1;
  HostSlot p2;
  HostSlot p3;
  HostSlot p4;
  HostSlot p5;
  std::uint8_t hostOwned[8];
};

static_assert(sizeof(HostSlot) == sizeof(void*), "a slot must hold a reference");
static_assert(offsetof(BotEvent, handle) == 0);
static_assert(offsetof(BotEvent, code) == 4);
static_assert(offsetof(BotEvent, p0) == 8);
static_assert(offsetof(BotEvent, p1) == 8 + 1 * sizeof(HostSlot));
static_assert(offsetof(BotEvent, p2) == 8 + 2 * sizeof(HostSlot));
static_assert(offsetof(BotEvent, p3) == 8 + 3 * sizeof(HostSlot));
static_assert(offsetof(BotEvent, p4) == 8 + 4 * sizeof(HostSlot));
static_assert(offsetof(BotEvent, p5) == 8 + 5 * sizeof(HostSlot));
static_assert(offsetof(BotEvent, hostOwned) == 8 + 6 * sizeof(HostSlot));
#if defined(__i386__)
static_assert(sizeof(BotEvent) == 40, "the 32-bit host's event is 40 bytes");
#else
static_assert(sizeof(BotEvent) == 64, "the widened event is 64 bytes");
#endif

namespace strellix {

// The host's function that takes outgoing events: handed over in Connect p1, called synchronously.
using HostCallback = void(STRELLIX_HOSTCALL*)(BotEvent&);

// Turns a slot into the reference that it carries; 0 gives null.
inline const void* slotReference(HostSlot slot) noexcept {
  return reinterpret_cast<const void*>(slot);
}

}  // namespace strellix
