#include "plugin/BotSession.h"
#include "protocol/HostRecords.h"

// The about command: players of access levels 0 to 12 who give the command word "about" are sent
// the plug-in's one-line description. Every other command is left unanswered.

namespace strellix {

namespace {

constexpr char kAboutWord[] = "about";
constexpr char kAboutText[] = "Strellix by Dorvath (strellix@dorvath.invalid)";
constexpr std::uint32_t kHighestServedLevel = 12;  // access levels above it get no answer

}  // namespace

void BotSession::handleCommand(const void* playerRecord, const void* commandRecord) noexcept {
  if (playerRecord == nullptr || commandRecord == nullptr) return;
  const PlayerView player(playerRecord);
  if (player.accessLevel() > kHighestServedLevel) return;  // unsigned: 0xFFFFFFFF is not -1
  if (CommandView(commandRecord).wordEquals(kAboutWord)) messagePlayer(player, kAboutText);
}

}  // namespace strellix
