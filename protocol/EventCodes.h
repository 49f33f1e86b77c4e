#pragma once

#include <cstdint>

namespace strellix {

// Codes of events from the host to the plug-in, the ones that it handles. Every other value is
// ignored.
enum class InCode : std::uint32_t {
  Connect = 0,      // p0 version word, p1 callback, p2 player list, p3..p5 opaque
  Disconnect = 1,   // no slots
  Enter = 3,        // p0, p1 opaque
  Settings = 4,     // p0 ShipSettings block
  Leave = 5,        // no slots
  PlayerGone = 18,  // p0 the player, compared as a 32-bit value
  Command = 20,     // p0 PlayerRecord, p1 CommandRecord
  BallUpdate = 32,  // p0 BallRecord
};

// Whether an incoming `code`, compared as the full 32-bit value, is one of the InCodes: the hot
// path's test, compiled to a range check and a bit test. Like BotSession's dispatch, this switch
// has no default, so the compiler (-Wswitch, an error in every build) refuses either one that
// misses an InCode; and the dispatch runs only for the codes accepted here, so a code left out of
// this switch would go unhandled and fail its handler's tests.
constexpr bool isHandledCode(std::uint32_t code) noexcept {
  switch (static_cast<InCode>(code)) {
    case InCode::Connect:
    case InCode::Disconnect:
    case InCode::Enter:
    case InCode::Settings:
    case InCode::Leave:
    case InCode::PlayerGone:
    case InCode::Command:
    case InCode::BallUpdate:
      return true;
  }
  return false;
}

// Codes of events from the plug-in to the host.
enum class OutCode : std::uint32_t {
  Report = 0,         // p0 the text to report
  PlayerMessage = 1,  // p0 message type, p2 addressee's ident, p3 the text
};

// PlayerMessage p0: the only message type that the plug-in sends.
inline constexpr std::uint32_t kPrivateMessageType = 5;

}  // namespace strellix
