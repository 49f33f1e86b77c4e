#include "plugin/BotSession.h"

namespace strellix {

void BotSession::handleCommand(const void*, const void*) noexcept {}

}  // namespace strellix
