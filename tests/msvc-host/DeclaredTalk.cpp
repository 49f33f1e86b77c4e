// The host's own declaration of the plug-in's entry point, as an MSVC-built host writes it, and a
// call of it. The object file keeps the decorated name under which such a host looks it up.
struct BotEvent;
void __stdcall talk(BotEvent& event);

void hostCallsTalk(BotEvent& event) {
  talk(event);
}
