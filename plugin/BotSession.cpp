#include "plugin/BotSession.h"

#include "protocol/EventCodes.h"
#include "protocol/HostVersion.h"

namespace strellix {

namespace {

constexpr const char kConnectedText[] = "DLL plugin connected.";
constexpr const char kOutOfDateText[] = "DLL plugin cannot connect.  This plugin is out of date.";
constexpr const char kHostTooOldText[] =
    "DLL plugin cannot connect.  This plugin requires the latest version of Quarnel.";
constexpr const char kDisconnectedText[] = "DLL plugin disconnected.";

// An outgoing event with its code set and every slot 0. The host's 8 trailing bytes carry no value
// of ours; they are zeroed rather than left holding stack contents.
BotEvent outgoingEvent(OutCode code) noexcept {
  BotEvent event{};
  event.code = static_cast<std::uint32_t>(code);
  return event;
}

HostSlot textSlot(const char* text) noexcept {
  return reinterpret_cast<HostSlot>(text);
}

}  // namespace

// No default: the compiler checks that every InCode has its case here, as in isHandledCode.
void BotSession::dispatch(const BotEvent& event) noexcept {
  switch (static_cast<InCode>(event.code)) {
    case InCode::Connect:
      connect(event);
      break;
    case InCode::Disconnect:
      reportText(kDisconnectedText);
      break;
    case InCode::Enter:
      enterParam0 = event.p0;
      enterParam1 = event.p1;
      break;
    case InCode::Settings:
      settings = slotReference(event.p0);
      break;
    case InCode::Leave:
      leave();
      break;
    case InCode::PlayerGone:
      purgePlayer(static_cast<std::uint32_t>(event.p0));
      break;
    case InCode::Command:
      handleCommand(slotReference(event.p0), slotReference(event.p1));
      break;
    case InCode::BallUpdate:
      handleBallUpdate(slotReference(event.p0));
      break;
  }
}

// The version handshake. What Connect hands over is stored before the version is looked at, so a
// rejected session has still recorded its callback, through which the refusal is sent.
void BotSession::connect(const BotEvent& event) noexcept {
  hostCallback = reinterpret_cast<HostCallback>(event.p1);
  playerList = slotReference(event.p2);
  connectParam3 = event.p3;
  connectParam4 = event.p4;
  connectParam5 = event.p5;

  const HostVerdict verdict = judgeHostVersion(static_cast<std::uint32_t>(event.p0));
  if (verdict == HostVerdict::Accepted) {
    reportText(kConnectedText);
    return;
  }
  // A refusal is reported once; the session then ignores every event for good.
  reportText(verdict == HostVerdict::PluginOutOfDate ? kOutOfDateText : kHostTooOldText);
  stopped = true;
}

void BotSession::leave() noexcept {
  enterParam1 = 0;
  playerRecords.clear();
}

void BotSession::sendEvent(BotEvent& event) noexcept {
  if (hostCallback == nullptr || handle == 0) return;
  event.handle = handle;
  hostCallback(event);
}

void BotSession::reportText(const char* text) noexcept {
  BotEvent event = outgoingEvent(OutCode::Report);
  event.p0 = textSlot(text);
  sendEvent(event);
}

void BotSession::messagePlayer(PlayerView player, const char* text) noexcept {
  BotEvent event = outgoingEvent(OutCode::PlayerMessage);
  event.p0 = kPrivateMessageType;
  event.p2 = player.ident();  // zero-extended: ident 0xFFFF is 65535, not -1
  event.p3 = textSlot(text);
  sendEvent(event);
}

void BotSession::purgePlayer(std::uint32_t player) noexcept {
  ListNode* node = playerRecords.head();
  while (node != nullptr) {
    ListNode* next = node->next;  // taken first: the node may be released below
    // No entry is carried by two nodes, so the node at hand is the first that holds its entry.
    const PlayerEntry* entry = LinkedList<PlayerEntry>::itemOf(node);
    if (entry != nullptr && entry->player == player) playerRecords.removeNode(node);
    node = next;
  }
}

}  // namespace strellix
