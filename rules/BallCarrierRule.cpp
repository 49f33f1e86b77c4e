#include "plugin/BotSession.h"

namespace strellix {

void BotSession::handleBallUpdate(const void*) noexcept {}

std::uint16_t BotSession::firstCarrierShip() const noexcept {
  return ShipSettingsView::kShipCount;
}

}  // namespace strellix
