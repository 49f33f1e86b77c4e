#include "base/TextBuffer.h"
#include "plugin/BotSession.h"
#include "protocol/HostRecords.h"

// The ball-carrier ship rule: a player may hold the ball only in a ship whose settings allow it.
// It keeps no state; the host's settings block and player list are read afresh at every update.

namespace strellix {

namespace {

constexpr char kShipCommand[] = "*setship ";  // followed by the ship number, 1 to 8

}  // namespace

void BotSession::handleBallUpdate(const void* ballRecord) noexcept {
  if (settings == nullptr) return;    // no Settings event yet
  if (ballRecord == nullptr) return;  // an update without a ball names nobody
  const std::uint16_t carrier = BallView(ballRecord).carrier();
  if (carrier == BallView::kNobody) return;
  if (playerList == nullptr) return;

  // Every node is visited: each entry with the carrier's ident is judged on its own ship.
  for (const void* node = HostListView(playerList).firstNode(); node != nullptr;
       node = HostListView::nextOf(node)) {
    const void* item = HostListView::itemOf(node);
    if (item == nullptr) continue;  // a node without a player: nobody to tell
    const PlayerView player(item);
    if (player.ident() == carrier) orderCarryingShip(player);
  }
}

// Sends the carrier "*setship N" when their ship may not hold the ball and ship N may.
void BotSession::orderCarryingShip(PlayerView carrier) noexcept {
  const std::uint8_t ship = carrier.ship();
  // A ship value with no record in the block: nothing is read for it and nothing is sent.
  if (!ShipSettingsView::holdsShip(ship)) return;
  if (ShipSettingsView(settings).ballCarryAllowed(ship) != 0) return;
  const std::uint16_t target = firstCarrierShip();
  if (target == ShipSettingsView::kShipCount) return;  // no ship may hold the ball

  TextBuffer command(kShipCommand);
  command.appendNumber(target + 1);  // ships are numbered 1 to 8 for players
  // Without memory for the whole text, nothing is sent rather than a cut-off command.
  if (!command.failed()) messagePlayer(carrier, command.text());
}

std::uint16_t BotSession::firstCarrierShip() const noexcept {
  const ShipSettingsView ships(settings);
  std::uint16_t ship = 0;
  while (ship < ShipSettingsView::kShipCount && ships.ballCarryAllowed(ship) == 0) ++ship;
  return ship;
}

}  // namespace strellix
