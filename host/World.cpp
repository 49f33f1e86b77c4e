/*
 * Plays the host's side of a scenario. applyStep dispatches each Step to a handler that either
 * changes host state and logs a host entry, or builds an event for the plug-in. Host state covers
 * bots, players, ship settings and whether the library is loaded. An event is logged through send
 * and then handed to the plug-in. The plug-in answers through one of eight static callbackN
 * functions. These reach the single active World, which logs the outgoing event and delivers any
 * PlayerMessage text to its player. Records are held through unique_ptr, so their addresses stay
 * fixed while the vectors grow.
 */
#include "host/World.h"

#include <cassert>
#include <new>
#include <string_view>

#include "host/HostBytes.h"

namespace host {

// Set by the constructor and cleared by the destructor, so between them it names the one world
// that the callbacks reach.
World* World::active = nullptr;

namespace {

// The trailing space is part of the prefix: "*setship 3" matches and "*setship3" does not.
constexpr char kSetShip[] = "*setship ";

// Record pointers reach the plug-in as pointer-width integer slot values.
std::uintptr_t address(const void* record) {
  return reinterpret_cast<std::uintptr_t>(record);
}

// Every entry passed to send is made here, because send reads the bot handle that this sets.
Entry in(std::uint32_t handle, std::string event, std::vector<Field> fields = {}) {
  return Entry{Direction::kIn, handle, std::move(event), std::move(fields)};
}

Entry done(std::string event, std::vector<Field> fields = {}) {
  return Entry{Direction::kHost, std::nullopt, std::move(event), std::move(fields)};
}

Outcome bad(std::string message) {
  return Outcome{Outcome::Kind::kBadStep, std::move(message)};
}

// The ship number 1 to 8 of a "*setship N" text, or 0 for any other text.
unsigned setShipNumber(std::string_view text) {
  const std::string_view prefix = kSetShip;
  // Exactly one character must follow the prefix: "*setship 3" gives 3, while "*setship 9",
  // "*setship 10" and "*setship" give 0.
  if (text.size() != prefix.size() + 1 || text.substr(0, prefix.size()) != prefix) return 0;
  const char digit = text.back();
  return digit >= '1' && digit <= '8' ? static_cast<unsigned>(digit - '0') : 0;
}

}  // namespace

World::World(Plugin& library, std::string pluginPath, TranscriptWriter& transcript)
    : library_(library), pluginPath_(std::move(pluginPath)), transcript_(transcript) {
  // Only one world may exist at a time, since the callbacks find it through the static active
  // pointer.
  assert(active == nullptr && "one world at a time");
  active = this;
}

World::~World() {
  library_.unload();  // the plug-in may not outlive the records it references
  // Cleared only after unloading, so whatever the plug-in's teardown sends back still reaches this
  // world.
  active = nullptr;
}

Outcome World::apply(const Step& step) {
  Outcome outcome = applyStep(step);
  // Checked only once the step, and with it any call into the plug-in, has returned, so the
  // exception unwinds host frames alone.
  if (outOfMemory_) throw std::bad_alloc();
  return outcome;
}

Outcome World::applyStep(const Step& step) {
  switch (step.kind) {
    case StepKind::kNothing:
      return Outcome{};
    case StepKind::kNote:
      transcript_.write(Entry{Direction::kNote, std::nullopt, "", {textField("text", step.text)}});
      return Outcome{};
    case StepKind::kBot:
      if (findBot(step.handle) != nullptr) {
        return bad("bot " + std::to_string(step.handle) + " is already declared");
      }
      // The cap matches the eight-entry callback table in callbackFor.
      if (bots_.size() == kMaxBots) return bad("at most " + std::to_string(kMaxBots) + " bots");
      bots_.push_back(std::make_unique<Bot>());
      bots_.back()->handle = step.handle;
      // The callback index equals the bot's position in bots_, which holds because no bot is ever
      // removed; readOutgoing indexes bots_ with it.
      bots_.back()->callback = bots_.size() - 1;
      return Outcome{};
    case StepKind::kShips:
      return applyShips(step);
    case StepKind::kJoin:
    case StepKind::kPart:
    case StepKind::kMove:
      return applyPlayerStep(step);
    case StepKind::kUnload:
    case StepKind::kReload:
      return applyLibraryStep(step);
    default:
      break;
  }
  // Every kind that falls through is an event for the plug-in, so all of them need a loaded
  // library.
  if (!library_.loaded()) return bad("the library is unloaded: 'reload' it first");
  if (step.kind == StepKind::kEvent) return sendRaw(step);
  return applyEvent(step);
}

Outcome World::applyEvent(const Step& step) {
  Bot* bot = findBot(step.handle);
  if (bot == nullptr) return bad("bot " + std::to_string(step.handle) + " is not declared");
  const std::uint32_t handle = bot->handle;
  switch (step.kind) {
    case StepKind::kSettings:
      send(in(handle, "Settings"), kSettings, {address(bot->ships.address())});
      break;
    case StepKind::kConnect: {
      const std::string version = std::to_string(step.major) + "." + std::to_string(step.minor);
      // Without a callback, the plug-in receives a null function pointer in that slot.
      const EventFn callback = step.withCallback ? callbackFor(bot->callback) : nullptr;
      send(in(handle, "Connect",
              {wordField("version", version),
               wordField("callback", step.withCallback ? "yes" : "none")}),
           kConnect,
           {std::uintptr_t{step.major} << 16 | step.minor,
            reinterpret_cast<std::uintptr_t>(callback), address(list_.address())});
      break;
    }
    case StepKind::kDisconnect:
      send(in(handle, "Disconnect"), kDisconnect, {});
      break;
    case StepKind::kEnter:
      send(in(handle, "Enter",
              {numberField("p0", step.slots[0].number), numberField("p1", step.slots[1].number)}),
           kEnter, {step.slots[0].number, step.slots[1].number});
      break;
    case StepKind::kLeave:
      send(in(handle, "Leave"), kLeave, {});
      break;
    case StepKind::kPlayerGone:
      send(in(handle, "PlayerGone", {numberField("p0", step.slots[0].number)}), kPlayerGone,
           {step.slots[0].number});
      break;
    case StepKind::kBall: {
      if (step.player.empty()) {
        // The record is written before the event is sent, so the plug-in reads the new carrier
        // through the address it is given.
        bot->ball.setCarrier(kNoCarrier);
        send(in(handle, "BallUpdate", {wordField("carrier", "free")}), kBallUpdate,
             {address(bot->ball.address())});
        break;
      }
      const Player* carrier = findPlayer(step.player);
      if (carrier == nullptr) return bad("no player named " + step.player);
      // Stores the carrier's ident, the same value the plug-in finds in that player's record.
      bot->ball.setCarrier(carrier->record->ident());
      send(
          in(handle, "BallUpdate",
             {numberField("carrier", carrier->record->ident()), labelField("name", carrier->name)}),
          kBallUpdate, {address(bot->ball.address())});
      break;
    }
    case StepKind::kCommand: {
      const Player* player = findPlayer(step.player);
      if (player == nullptr) return bad("no player named " + step.player);
      // The command record lives on this frame, so its address is valid only while the plug-in's
      // call runs.
      const CommandRecord command(step.text);
      send(in(handle, "Command", {wordField("from", player->name), textField("word", step.text)}),
           kCommand, {address(player->record->address()), address(command.address())});
      break;
    }
    default:
      return bad("not an event");
  }
  return Outcome{};
}

// The host writes the bot's settings block in place; the plug-in sees the values from its next
// read.
Outcome World::applyShips(const Step& step) {
  Bot* bot = findBot(step.handle);
  if (bot == nullptr) return bad("bot " + std::to_string(step.handle) + " is not declared");
  std::string values;
  // Writes each ship's flag in place and builds the logged list; flags 1, 0 and 1 for the first
  // three ships give "1,0,1,…".
  for (std::size_t ship = 0; ship < kShipCount; ++ship) {
    bot->ships.setBallCarryAllowed(ship, step.ballCarryAllowed[ship]);
    values += (ship == 0 ? "" : ",") + std::to_string(step.ballCarryAllowed[ship]);
  }
  transcript_.write(
      done("ships", {numberField("bot", bot->handle), wordField("ballCarryAllowed", values)}));
  return Outcome{};
}

Outcome World::applyPlayerStep(const Step& step) {
  Player* player = findPlayer(step.player);
  if (step.kind == StepKind::kJoin) {
    if (player != nullptr) return bad("a player named " + step.player + " is already here");
    // Idents must be unique as well as names, since outgoing messages and delivery find players by
    // ident.
    if (findPlayer(std::uintptr_t{step.ident}) != nullptr) {
      return bad("ident " + std::to_string(step.ident) + " is taken");
    }
    auto joining = std::make_unique<Player>();
    joining->name = step.player;
    joining->accessLevel = step.accessLevel;
    // Ships are stored zero-based: scenario ship 1 becomes 0.
    joining->record = std::make_unique<PlayerRecord>(step.ident, step.accessLevel,
                                                     static_cast<std::uint8_t>(step.ship - 1));
    // The list holds the record's address, which stays valid until the player parts.
    list_.append(joining->record.get());
    players_.push_back(std::move(joining));
    transcript_.write(
        done("join", {labelField("name", step.player), numberField("ident", step.ident),
                      numberField("level", step.accessLevel), numberField("ship", step.ship)}));
    return Outcome{};
  }
  // Move and part both need an existing player.
  if (player == nullptr) return bad("no player named " + step.player);
  if (step.kind == StepKind::kMove) {
    player->record->setShip(static_cast<std::uint8_t>(step.ship - 1));
    transcript_.write(
        done("move", {labelField("name", player->name), numberField("ship", step.ship)}));
    return Outcome{};
  }
  // Taken out of the list before erase destroys the record, so the list holds no pointer to a
  // destroyed record.
  list_.remove(player->record.get());
  transcript_.write(done("part", {labelField("name", player->name)}));
  for (auto it = players_.begin(); it != players_.end(); ++it) {
    if (it->get() == player) {
      players_.erase(it);
      break;
    }
  }
  return Outcome{};
}

Outcome World::applyLibraryStep(const Step& step) {
  // Reload works whether or not the library is loaded; unload needs it loaded.
  if (step.kind == StepKind::kUnload && !library_.loaded()) {
    return bad("the library is already unloaded");
  }
  if (library_.loaded()) {
    // Written first, so anything that the plug-in's teardown sends shows after it.
    transcript_.write(done("unload"));
    library_.unload();
  }
  if (step.kind == StepKind::kUnload) return Outcome{};
  // On failure the library stays unloaded, and replay ends on this outcome.
  if (!library_.load(pluginPath_)) return Outcome{Outcome::Kind::kLoadFailed, library_.error()};
  transcript_.write(done("load"));
  return Outcome{};
}

Outcome World::sendRaw(const Step& step) {
  // The bot may be absent: number, player-list and player slots do not need one, and the entry
  // still carries step.handle.
  Bot* bot = findBot(step.handle);
  Entry entry = in(step.handle, "Event", {numberField("code", step.code)});
  std::vector<std::uintptr_t> values;
  for (const SlotValue& slot : step.slots) {
    // Keys follow slot position: the third slot is logged as p2.
    const std::string key = "p" + std::to_string(values.size());
    const bool needsBot = slot.kind == SlotValue::Kind::kShips ||
                          slot.kind == SlotValue::Kind::kBall ||
                          slot.kind == SlotValue::Kind::kCallback;
    if (needsBot && bot == nullptr) {
      return bad("bot " + std::to_string(step.handle) + " is not declared, so it has no records");
    }
    switch (slot.kind) {
      case SlotValue::Kind::kNumber:
        values.push_back(slot.number);
        entry.fields.push_back(numberField(key, slot.number));
        break;
      case SlotValue::Kind::kPlayers:
        values.push_back(address(list_.address()));
        entry.fields.push_back(wordField(key, "&players"));
        break;
      case SlotValue::Kind::kShips:
        values.push_back(address(bot->ships.address()));
        entry.fields.push_back(wordField(key, "&ships"));
        break;
      case SlotValue::Kind::kBall:
        values.push_back(address(bot->ball.address()));
        entry.fields.push_back(wordField(key, "&ball"));
        break;
      case SlotValue::Kind::kCallback:
        values.push_back(reinterpret_cast<std::uintptr_t>(callbackFor(bot->callback)));
        entry.fields.push_back(wordField(key, "&callback"));
        break;
      case SlotValue::Kind::kPlayer: {
        const Player* player = findPlayer(slot.player);
        if (player == nullptr) return bad("no player named " + slot.player);
        values.push_back(address(player->record->address()));
        entry.fields.push_back(wordField(key, "&" + slot.player));
        break;
      }
    }
  }
  // Pads with zeros (two given slots become p0, p1 and four zeros); the call below passes the
  // first six values.
  values.resize(kEventSlotCount, 0);
  send(std::move(entry), step.code,
       {values[0], values[1], values[2], values[3], values[4], values[5]});
  return Outcome{};
}

// Linear search; there are at most kMaxBots bots.
World::Bot* World::findBot(std::uint32_t handle) {
  for (auto& bot : bots_) {
    if (bot->handle == handle) return bot.get();
  }
  return nullptr;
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

void World::send(Entry entry, std::uint32_t code, std::initializer_list<std::uintptr_t> slots) {
  transcript_.write(entry);
  // The entry is written before the call, so anything the plug-in sends back during it appears
  // after it in the transcript.
  EventRecord event(*entry.bot, code, slots);
  library_.talk(event.data());
}

void World::received(std::size_t callback, const void* event) noexcept {
  try {
    readOutgoing(callback, event);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
}

// An outgoing event, as the host sees it while the callback runs: logged, then acted on. Slots
// that should be 0 (or 5, the PlayerMessage type) and are not are shown after the text.
void World::readOutgoing(std::size_t callback, const void* event) {
  // The handle comes from the record itself and may differ from the bot whose callback was used;
  // see the check below.
  const std::uint32_t handle = get32(event, kEventHandleAt);
  const std::uint32_t code = get32(event, kEventCodeAt);
  // Numbers only: a text is read by getText, never made from these integers. g++ 12.2 (also the
  // mingw g++ that builds the Windows host), given strlen of a pointer converted from an element of
  // an integer array, bounds the text's length by the array's bytes after that element (11 for
  // slots[3] on 32-bit) and folds std::string's long-text test (> 15) to false, so a longer text
  // copied where it can see the array loses its end and overruns the stack. Nothing here is
  // undefined; a copy made in a function that was not inlined only hid it (with -flto and the
  // copy inlined here, the i686 transcripts came out garbled again).
  std::uintptr_t slots[kEventSlotCount];
  // Slots are read as words, and text slots are read separately through getText.
  for (std::size_t i = 0; i < kEventSlotCount; ++i) slots[i] = getWord(event, eventSlotAt(i));

  Entry entry{Direction::kOut, handle, "Event", {}};
  // Slots holding their expected value are left out of the log. A PlayerMessage with slots 5, 0,
  // 42, text, 0, 0 logs only to=42, the name and the text; a 7 in slot 1 would add p1=7.
  std::uintptr_t expected[kEventSlotCount] = {};
  std::size_t textSlot = kEventSlotCount;
  const char* text = nullptr;
  if (code == kReport) {
    entry.event = "Report";
    textSlot = 0;
    text = getText(event, eventSlotAt(textSlot));
    entry.fields.push_back(referencedText("text", text));
  } else if (code == kPlayerMessage) {
    entry.event = "PlayerMessage";
    textSlot = 3;
    expected[0] = 5;
    // The target ident is already logged as "to", so it is not repeated as p2.
    expected[2] = slots[2];
    entry.fields.push_back(numberField("to", slots[2]));
    if (const Player* player = findPlayer(slots[2])) {
      entry.fields.push_back(labelField("name", player->name));
    }
    text = getText(event, eventSlotAt(textSlot));
    entry.fields.push_back(referencedText("text", text));
  } else {
    entry.fields.push_back(numberField("code", code));
  }
  for (std::size_t i = 0; i < kEventSlotCount; ++i) {
    if (i != textSlot && slots[i] != expected[i]) {
      entry.fields.push_back(numberField("p" + std::to_string(i), slots[i]));
    }
  }
  // Flags an event that arrived through another bot's callback, giving that callback owner's
  // handle.
  if (bots_[callback]->handle != handle) {
    entry.fields.push_back(numberField("through-callback-of", bots_[callback]->handle));
  }
  transcript_.write(entry);

  // Delivery comes after the message's entry, so a resulting move appears after it.
  if (code == kPlayerMessage && text != nullptr) deliver(slots[2], text);
}

// The host hands a message to its player; "*setship N" moves the player into ship N at once.
void World::deliver(std::uintptr_t ident, const char* text) {
  Player* player = findPlayer(ident);
  if (player == nullptr) {
    // A message to an ident with no player is logged as undelivered and has no other effect.
    transcript_.write(done("undelivered", {numberField("to", ident)}));
    return;
  }
  if (const unsigned ship = setShipNumber(text)) {
    // Shifted to zero-based like the join and move steps.
    player->record->setShip(static_cast<std::uint8_t>(ship - 1));
    transcript_.write(done("move", {labelField("name", player->name), numberField("ship", ship)}));
  }
}

EventFn World::callbackFor(std::size_t index) {
  static constexpr EventFn kCallbacks[kMaxBots] = {&callbackN<0>, &callbackN<1>, &callbackN<2>,
                                                   &callbackN<3>, &callbackN<4>, &callbackN<5>,
                                                   &callbackN<6>, &callbackN<7>};
  // The index is not range-checked here; it comes from Bot::callback, which the kMaxBots cap keeps
  // below eight.
  return kCallbacks[index];
}

}  // namespace host
