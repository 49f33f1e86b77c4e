/*
 * Runs scenario steps against the loaded plug-in. applyStep hands each step either to a host
 * action (declaring bots, setting ships, joining, moving or parting players, unloading or
 * reloading) or to an event sent into the plug-in, and writes each action and event to the
 * transcript before the plug-in is called. Events are filled from their code's row (sendTyped) or
 * slot by slot (sendRaw). The slot words come from the addresses of the bot's records, the shared
 * player list and per-event records. The plug-in calls back through received, which logs the
 * outgoing event and delivers player messages. Running out of memory in a callback is held back
 * and rethrown by apply.
 */
#include "standin/World.h"

#include <new>
#include <string_view>

#include "hostkit/HostBytes.h"

namespace host {

namespace {

constexpr char kSetShip[] = "*setship ";
constexpr char kUnloaded[] = "the library is unloaded: 'reload' it first";

// An incoming event's entry always carries the bot handle; send relies on this when it reads
// *entry.bot.
Entry in(std::uint32_t handle, std::string event, std::vector<Field> fields = {}) {
  return Entry{Direction::kIn, handle, std::move(event), std::move(fields)};
}

Entry done(std::string event, std::vector<Field> fields = {}) {
  return Entry{Direction::kHost, std::nullopt, std::move(event), std::move(fields)};
}

Outcome bad(std::string message) {
  return Outcome{Outcome::Kind::kBadStep, std::move(message)};
}

// The ship number 1 to kShipCount of a "*setship N" text, or 0 for any other text.
unsigned setShipNumber(std::string_view text) {
  // "*setship 3" is 10 bytes, the 9 of the prefix plus one, and its last byte gives 3. "*setship
  // 12" has the wrong length and gives 0.
  const std::string_view prefix = kSetShip;
  if (text.size() != prefix.size() + 1 || text.substr(0, prefix.size()) != prefix) return 0;
  // A non-digit last byte gives a negative difference, which the cast turns into a huge value, so
  // the range check returns 0 for it.
  const auto ship = static_cast<unsigned>(text.back() - '0');
  return ship >= 1 && ship <= kShipCount ? ship : 0;
}

}  // namespace

World::World(Plugin& library, std::string pluginPath, TranscriptWriter& transcript)
    : library_(library), pluginPath_(std::move(pluginPath)), transcript_(transcript) {}

World::~World() {
  // The destructor body runs before any member is destroyed, so the plug-in is unloaded while the
  // player list, players and bots still exist.
  library_.unload();  // the plug-in may not outlive the records it references
}

Outcome World::apply(const Step& step) {
  Outcome outcome = applyStep(step);
  // A bad_alloc caught in received only sets the flag, and it is thrown here, after the plug-in
  // has returned to this frame.
  if (outOfMemory_) throw std::bad_alloc();
  return outcome;
}

Outcome World::applyStep(const Step& step) {
  Outcome outcome;
  switch (step.kind) {
    case StepKind::kNothing:
      break;
    case StepKind::kNote:
      // A note step only writes a note entry; the plug-in is not called.
      transcript_.write(Entry{Direction::kNote, std::nullopt, "", {textField("text", step.text)}});
      break;
    case StepKind::kBot:
      outcome = declareBot(step.handle);
      break;
    case StepKind::kShips:
      outcome = applyShips(step);
      break;
    case StepKind::kJoin:
      outcome = join(step);
      break;
    case StepKind::kPart:
      outcome = part(step);
      break;
    case StepKind::kMove:
      outcome = move(step);
      break;
    case StepKind::kUnload:
      outcome = unload();
      break;
    case StepKind::kReload:
      outcome = reload();
      break;
    case StepKind::kConnect:
      outcome = sendConnect(step);
      break;
    case StepKind::kDisconnect:
      outcome = sendNumbers(step, kDisconnect);
      break;
    case StepKind::kEnter:
      outcome = sendNumbers(step, kEnter);
      break;
    case StepKind::kSettings:
      outcome = sendNumbers(step, kSettings);
      break;
    case StepKind::kLeave:
      outcome = sendNumbers(step, kLeave);
      break;
    case StepKind::kPlayerGone:
      outcome = sendNumbers(step, kPlayerGone);
      break;
    case StepKind::kCommand:
      outcome = sendCommand(step);
      break;
    case StepKind::kBall:
      outcome = sendBall(step);
      break;
    case StepKind::kEvent:
      // Only the loaded check happens here, because a raw event may go to an undeclared bot;
      // sendRaw refuses only the slots that need the bot's records.
      outcome = library_.loaded() ? sendRaw(step) : bad(kUnloaded);
      break;
  }
  return outcome;
}

Outcome World::declareBot(std::uint32_t handle) {
  if (findBot(handle) != nullptr) {
    return bad("bot " + std::to_string(handle) + " is already declared");
  }
  // kMaxBots equals kCallbackCount, so every bot's index in bots_ names a callback of its own.
  if (bots_.size() == kMaxBots) return bad("at most " + std::to_string(kMaxBots) + " bots");
  // Each Bot is held by unique_ptr, so its records keep their addresses when bots_ grows.
  bots_.push_back(std::make_unique<Bot>());
  bots_.back()->handle = handle;
  return Outcome{};
}

// The host writes the bot's settings block in place; the plug-in sees the values from its next
// read.
Outcome World::applyShips(const Step& step) {
  Bot* bot = findBot(step.handle);
  if (bot == nullptr) return bad("bot " + std::to_string(step.handle) + " is not declared");
  std::string values;
  // All kShipCount values are written; the transcript lists them comma-separated, for example
  // "1,0,1".
  for (std::size_t ship = 0; ship < kShipCount; ++ship) {
    bot->ships.setBallCarryAllowed(ship, step.ballCarryAllowed[ship]);
    values += (ship == 0 ? "" : ",") + std::to_string(step.ballCarryAllowed[ship]);
  }
  transcript_.write(
      done("ships", {numberField("bot", bot->handle), wordField("ballCarryAllowed", values)}));
  return Outcome{};
}

Outcome World::join(const Step& step) {
  if (findPlayer(step.player) != nullptr) {
    return bad("a player named " + writtenName(step.player) + " is already here");
  }
  // Idents must be unique because findPlayer(ident) returns the first match, and outgoing messages
  // and deliveries find their player by ident.
  if (findPlayer(std::uintptr_t{step.ident}) != nullptr) {
    return bad("ident " + std::to_string(step.ident) + " is taken");
  }
  auto joining = std::make_unique<Player>();
  joining->name = step.player;
  // Scenario ship numbers start at 1 and the record stores them from 0: ship 1 is stored as 0.
  joining->record = std::make_unique<PlayerRecord>(step.ident, step.accessLevel,
                                                   static_cast<std::uint8_t>(step.ship - 1));
  // The list holds the record's address, which stays valid because the record is on the heap and
  // owned by the Player.
  list_.append(joining->record->address());
  players_.push_back(std::move(joining));
  transcript_.write(
      done("join", {nameLabelField("name", step.player), numberField("ident", step.ident),
                    numberField("level", step.accessLevel), numberField("ship", step.ship)}));
  return Outcome{};
}

Outcome World::move(const Step& step) {
  Player* player = findPlayer(step.player);
  if (player == nullptr) return bad("no player named " + writtenName(step.player));
  player->record->setShip(static_cast<std::uint8_t>(step.ship - 1));
  transcript_.write(
      done("move", {nameLabelField("name", player->name), numberField("ship", step.ship)}));
  return Outcome{};
}

Outcome World::part(const Step& step) {
  Player* player = findPlayer(step.player);
  if (player == nullptr) return bad("no player named " + writtenName(step.player));
  // The address is taken out of the list before the record is destroyed, and the entry is written
  // while player->name still exists.
  list_.remove(player->record->address());
  transcript_.write(done("part", {nameLabelField("name", player->name)}));
  for (auto it = players_.begin(); it != players_.end(); ++it) {
    if (it->get() == player) {
      // Erasing destroys the Player and its record; `player` is not used after this.
      players_.erase(it);
      break;
    }
  }
  return Outcome{};
}

Outcome World::unload() {
  if (!library_.loaded()) return bad("the library is already unloaded");
  unloadLibrary();
  return Outcome{};
}

Outcome World::reload() {
  // An unload during reload writes its own "unload" entry. If loading fails, the library stays
  // unloaded and no "load" entry is written.
  if (library_.loaded()) unloadLibrary();
  if (!library_.load(pluginPath_)) return Outcome{Outcome::Kind::kLoadFailed, library_.error()};
  transcript_.write(done("load"));
  return Outcome{};
}

void World::unloadLibrary() {
  // Written first, so anything that the plug-in's teardown sends shows after it.
  transcript_.write(done("unload"));
  library_.unload();
}

// `refusal` is set only when null is returned; callers return it as it is.
World::Bot* World::eventBot(std::uint32_t handle, Outcome& refusal) {
  if (!library_.loaded()) {
    refusal = bad(kUnloaded);
    return nullptr;
  }
  Bot* bot = findBot(handle);
  if (bot == nullptr) refusal = bad("bot " + std::to_string(handle) + " is not declared");
  return bot;
}

// The step's numbers (Enter's two, PlayerGone's one, none for the others) go into the code's
// number slots and show as p0, p1 in the transcript; its references are the bot's own records.
Outcome World::sendNumbers(const Step& step, InCode code) {
  Outcome refusal;
  const Bot* bot = eventBot(step.handle, refusal);
  if (bot == nullptr) return refusal;
  std::vector<Field> fields;
  Given given;
  for (const SlotValue& slot : step.slots) {
    // Keys follow the order of the numbers, so Enter's two numbers show as p0 and p1.
    fields.push_back(numberField("p" + std::to_string(given.numbers.size()), slot.number));
    given.numbers.push_back(slot.number);
  }
  return sendTyped(*bot, code, std::move(fields), given);
}

Outcome World::sendConnect(const Step& step) {
  Outcome refusal;
  const Bot* bot = eventBot(step.handle, refusal);
  if (bot == nullptr) return refusal;
  const std::string version = std::to_string(step.major) + "." + std::to_string(step.minor);
  return sendTyped(
      *bot, kConnect,
      {wordField("version", version), wordField("callback", step.withCallback ? "yes" : "none")},
      {.numbers = {versionWord(step.major, step.minor)},
       .player = nullptr,
       .command = nullptr,
       .withCallback = step.withCallback});
}

Outcome World::sendBall(const Step& step) {
  Outcome refusal;
  Bot* bot = eventBot(step.handle, refusal);
  if (bot == nullptr) return refusal;
  // An empty player name frees the ball. The ball record is updated before the event is sent, so
  // the plug-in already reads the new carrier.
  if (step.player.empty()) {
    bot->ball.setCarrier(kNoCarrier);
    return sendTyped(*bot, kBallUpdate, {wordField("carrier", "free")}, Given{});
  }
  const Player* carrier = findPlayer(step.player);
  if (carrier == nullptr) return bad("no player named " + writtenName(step.player));
  bot->ball.setCarrier(carrier->record->ident());
  return sendTyped(
      *bot, kBallUpdate,
      {numberField("carrier", carrier->record->ident()), nameLabelField("name", carrier->name)},
      Given{});
}

Outcome World::sendCommand(const Step& step) {
  Outcome refusal;
  const Bot* bot = eventBot(step.handle, refusal);
  if (bot == nullptr) return refusal;
  const Player* player = findPlayer(step.player);
  if (player == nullptr) return bad("no player named " + writtenName(step.player));
  // The command record is a local, so the address the plug-in receives is valid only until this
  // call returns.
  const CommandRecord command(step.text);
  return sendTyped(*bot, kCommand,
                   {nameWordField("from", player->name), textField("word", step.text)},
                   {.numbers = {}, .player = player, .command = &command});
}

// Any code, with the slots given: numbers as they are, references as the records they name.
Outcome World::sendRaw(const Step& step) {
  // The bot may be null here; the player list slot still works without it, and the slots that need
  // a bot are refused below.
  const Bot* bot = findBot(step.handle);
  Entry entry = in(step.handle, "Event", {numberField("code", step.code)});
  std::array<std::uintptr_t, kEventSlotCount> slots{};
  for (std::size_t i = 0; i < step.slots.size(); ++i) {
    const SlotValue& slot = step.slots[i];
    const std::string key = "p" + std::to_string(i);
    const bool needsBot = slot.kind == SlotHolds::kShips || slot.kind == SlotHolds::kBall ||
                          slot.kind == SlotHolds::kCallback;
    // A refusal returns before anything is written or sent, so a bad raw step has no effect.
    if (needsBot && bot == nullptr) {
      return bad("bot " + std::to_string(step.handle) + " is not declared, so it has no records");
    }
    const Player* player = nullptr;
    if (slot.kind == SlotHolds::kPlayer) {
      player = findPlayer(slot.player);
      if (player == nullptr) return bad("no player named " + writtenName(slot.player));
    }
    // The player slot gets only its own player's address; the command address is always 0 in a raw
    // event.
    slots[i] = slotWord(slot.kind, slot.number, addresses(bot, player, nullptr));
    entry.fields.push_back(slot.kind == SlotHolds::kNumber
                               ? numberField(key, slot.number)
                               : wordField(key, referenceName(slot.kind, slot.player)));
  }
  send(entry, step.code, slots);
  return Outcome{};
}

// Fills each slot with what the code's row says that it holds: the numbers given, in order, for
// its numbers (the row has as many as are given); the bot's, the world's or the given records for
// its references; no callback when Connect is to carry none.
Outcome World::sendTyped(const Bot& bot, InCode code, std::vector<Field> fields,
                         const Given& given) {
  // Every InCode passed here must have a row, as the result is dereferenced without a check.
  const IncomingCode& row = *incomingCode(code);
  std::array<std::uintptr_t, kEventSlotCount> slots{};
  const Addresses records = addresses(&bot, given.player, given.command);
  std::size_t number = 0;
  for (std::size_t i = 0; i < kEventSlotCount; ++i) {
    SlotHolds holds = row.slots[i];
    if (holds == SlotHolds::kCallback && !given.withCallback) holds = SlotHolds::kUnused;
    // The number index advances only on number slots; unused slots get 0.
    const std::uint32_t value = holds == SlotHolds::kNumber ? given.numbers[number++] : 0;
    slots[i] = slotWord(holds, value, records);
  }
  send(in(bot.handle, row.name, std::move(fields)), code, slots);
  return Outcome{};
}

void World::send(const Entry& entry, std::uint32_t code,
                 const std::array<std::uintptr_t, kEventSlotCount>& slots) {
  transcript_.write(entry);
  // The event record lives only for this call, and its slots are copied in from `slots` in order.
  EventRecord event(*entry.bot, code);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) event.setSlot(i, slots[i]);
  // The entry is written before talk, so anything the plug-in sends back during the call shows
  // after it in the transcript.
  library_.talk(event.data());
}

World::Bot* World::findBot(std::uint32_t handle) {
  for (auto& bot : bots_) {
    if (bot->handle == handle) return bot.get();
  }
  return nullptr;
}

std::size_t World::indexOf(const Bot& bot) const {
  std::size_t index = 0;
  while (bots_[index].get() != &bot) ++index;
  return index;
}

World::Player* World::findPlayer(const std::string& name) {
  for (auto& player : players_) {
    if (player->name == name) return player.get();
  }
  return nullptr;
}

World::Player* World::findPlayer(std::uintptr_t ident) {
  for (auto& player : players_) {
    if (player->record->ident() == ident) return player.get();
  }
  return nullptr;
}

World::Addresses World::addresses(const Bot* bot, const Player* player,
                                  const CommandRecord* command) const {
  Addresses out;
  // The player list has one address for every bot, so a raw event may pass it even when no bot is
  // declared.
  out.players = refWord(list_.address());
  if (bot != nullptr) {
    // The callback's index is the bot's index in bots_, as declareBot keeps them in step.
    out.callback = refWord(callbackFor(indexOf(*bot)));
    out.ships = refWord(bot->ships.address());
    out.ball = refWord(bot->ball.address());
  }
  if (player != nullptr) out.player = refWord(player->record->address());
  if (command != nullptr) out.command = refWord(command->address());
  return out;
}

std::uintptr_t World::slotWord(SlotHolds what, std::uint32_t number, const Addresses& records) {
  std::uintptr_t word = 0;
  switch (what) {
    case SlotHolds::kUnused:
    case SlotHolds::kNumber:
      word = number;
      break;
    case SlotHolds::kCallback:
      word = records.callback;
      break;
    case SlotHolds::kPlayers:
      word = records.players;
      break;
    case SlotHolds::kShips:
      word = records.ships;
      break;
    case SlotHolds::kBall:
      word = records.ball;
      break;
    case SlotHolds::kPlayer:
      word = records.player;
      break;
    case SlotHolds::kCommand:
      word = records.command;
      break;
  }
  return word;
}

void World::received(std::size_t callback, const OutgoingEvent& event) noexcept {
  try {
    // Only bad_alloc is caught; anything else thrown here meets noexcept.
    takeOutgoing(callback, event);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
}

// An outgoing event, as the host sees it while the callback runs: logged, then acted on. Slots
// that should be 0 (or 5, the PlayerMessage type) and are not are shown after the text.
void World::takeOutgoing(std::size_t callback, const OutgoingEvent& event) {
  const OutgoingCode* row = outgoingCode(event.code);
  Entry entry{Direction::kOut, event.handle, row != nullptr ? row->name : "Event", {}};
  std::array<std::uintptr_t, kEventSlotCount> expected{};
  // The "to" slot is read for every code but used only for a PlayerMessage.
  const std::uintptr_t to = event.slots[kMessageToSlot];
  if (event.code == kReport) {
    entry.fields.push_back(referencedText("text", event.text));
  } else if (event.code == kPlayerMessage) {
    // For a PlayerMessage, the type slot should hold kPrivateMessage, and "to" is expected to
    // equal itself, so it never shows again as a p field. Every other slot is expected to be 0,
    // and the text slot is never compared.
    expected[kMessageTypeSlot] = kPrivateMessage;
    expected[kMessageToSlot] = to;
    entry.fields.push_back(numberField("to", to));
    // The name is added only when the ident matches a player who is present.
    if (const Player* player = findPlayer(to)) {
      entry.fields.push_back(nameLabelField("name", player->name));
    }
    entry.fields.push_back(referencedText("text", event.text));
  } else {
    entry.fields.push_back(numberField("code", event.code));
  }
  for (std::size_t i = 0; i < kEventSlotCount; ++i) {
    if (i != event.textSlot && event.slots[i] != expected[i]) {
      entry.fields.push_back(numberField("p" + std::to_string(i), event.slots[i]));
    }
  }
  // This shows when a bot's event came through another bot's callback, with the callback owner's
  // handle.
  if (bots_[callback]->handle != event.handle) {
    entry.fields.push_back(numberField("through-callback-of", bots_[callback]->handle));
  }
  transcript_.write(entry);

  // Delivery comes after the outgoing entry, so a "move" caused by "*setship" follows the message
  // in the transcript; a null text is not delivered.
  if (event.code == kPlayerMessage && event.text != nullptr) deliver(to, event.text);
}

// The host hands a message to its player; "*setship N" moves the player into ship N at once.
void World::deliver(std::uintptr_t ident, const char* text) {
  Player* player = findPlayer(ident);
  if (player == nullptr) {
    transcript_.write(done("undelivered", {numberField("to", ident)}));
    return;
  }
  // Any text other than a valid "*setship N" is delivered silently, with no transcript entry.
  if (const unsigned ship = setShipNumber(text)) {
    player->record->setShip(static_cast<std::uint8_t>(ship - 1));
    transcript_.write(
        done("move", {nameLabelField("name", player->name), numberField("ship", ship)}));
  }
}

}  // namespace host
