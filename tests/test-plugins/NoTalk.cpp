// A library that has a function named talk but not the entry point the host looks up: its name
// is plain, not decorated as the host's compiler decorates `void talk(BotEvent&)`.
extern "C" void talk(void* event) {
  static_cast<void>(event);
}
