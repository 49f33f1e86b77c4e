// A 32-bit test host built as the real host is: by a compiler in MSVC mode, with no C runtime,
// calling the DLL through the export table with MSVC's stdcall. It keeps its own records as bytes
// at the host's positions, plays a short game through its own stdcall callbacks, and checks every
// answer, and that each call of talk leaves ESP and the callee-saved registers (EBX, ESI, EDI, EBP)
// as they were. Prints one line per step; exits 1 at the first difference.
// usage: msvc-host.exe DLL
//
// Built by clang++ --target=i686-pc-windows-msvc, linked by lld-link /nodefaultlib against
// kernel32.def's import library; nothing else is linked in.

using u8 = unsigned char;
using u16 = unsigned short;
using u32 = unsigned int;
static_assert(sizeof(void*) == 4 && sizeof(u32) == 4 && sizeof(u16) == 2);

struct BotEvent {
  u8 bytes[40];  // handle u32 at 0, code u32 at 4, six 4-byte slots from 8, 8 unused bytes
};
using TalkFn = void(__stdcall*)(BotEvent&);
using CallbackFn = void(__stdcall*)(BotEvent&);

extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* path);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) void* __stdcall GetStdHandle(u32 which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, u32 size, u32* written,
                                              void* overlapped);
[[noreturn]] __declspec(dllimport) void __stdcall ExitProcess(u32 status);
__declspec(dllimport) char* __stdcall GetCommandLineA();

// The compiler may turn a record's zeroing into a call of memset, which no C runtime provides here.
void* memset(void* target, int value, unsigned size) {
  volatile u8* bytes = static_cast<u8*>(target);
  for (unsigned i = 0; i < size; ++i) bytes[i] = static_cast<u8>(value);
  return target;
}

// Calls talk(*event) and returns which of ESP (1), EBX (2), ESI (4), EDI (8) and EBP (16) differ
// afterwards from before: each register is given a marker value before the call. A stdcall callee
// pops its one 4-byte argument itself, so ESP must be back where it was before the push.
u32 checkedTalk(TalkFn talk, BotEvent* event);
}

asm(R"(
  .text
  .globl _checkedTalk
_checkedTalk:
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 20(%esp), %eax
  movl 24(%esp), %ecx
  movl %esp, _espBeforeTalk
  movl $0x1b1b1b1b, %ebx
  movl $0x5e5e5e5e, %esi
  movl $0xd1d1d1d1, %edi
  movl $0xbebebebe, %ebp
  pushl %ecx
  calll *%eax
  xorl %eax, %eax
  cmpl _espBeforeTalk, %esp
  je 1f
  orl $1, %eax
1:
  cmpl $0x1b1b1b1b, %ebx
  je 2f
  orl $2, %eax
2:
  cmpl $0x5e5e5e5e, %esi
  je 3f
  orl $4, %eax
3:
  cmpl $0xd1d1d1d1, %edi
  je 4f
  orl $8, %eax
4:
  cmpl $0xbebebebe, %ebp
  je 5f
  orl $16, %eax
5:
  movl _espBeforeTalk, %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  retl
  .bss
  .p2align 2
_espBeforeTalk:
  .long 0
)");

namespace {

// ---- Bytes at the host's positions ----------------------------------------------------------

void put16(u8* record, u32 at, u16 value) {
  record[at] = static_cast<u8>(value);
  record[at + 1] = static_cast<u8>(value >> 8);
}
void put32(u8* record, u32 at, u32 value) {
  for (u32 i = 0; i < 4; ++i) record[at + i] = static_cast<u8>(value >> (8 * i));
}
u32 get32(const u8* record, u32 at) {
  u32 value = 0;
  for (u32 i = 0; i < 4; ++i) value |= static_cast<u32>(record[at + i]) << (8 * i);
  return value;
}
u32 ref(const void* target) {
  return reinterpret_cast<u32>(target);
}
// The text that a reference at `at` points to: its bytes copied straight into a pointer.
const char* textAt(const u8* record, u32 at) {
  const char* text = nullptr;
  u8* bytes = reinterpret_cast<u8*>(&text);
  for (u32 i = 0; i < 4; ++i) bytes[i] = record[at + i];
  return text;
}

// The host keeps its own data in every byte of a record that the plug-in must not read. As in the
// other host-side records, those bytes hold a fixed pattern (1 to 255, never 0), so a field read
// too wide or a byte that belongs to the host gives a wrong value instead of a harmless 0.
void fillNoise(u8* record, u32 size) {
  for (u32 at = 0; at < size; ++at) record[at] = static_cast<u8>(at * 151 % 255 + 1);
}

// The host's records, noise around their fields: a player (160 bytes read: ident u16 at 0, access
// level u32 at 4, ship u8 at 157), a one-node player list (header: head reference at 0; node: item,
// next, prev), eight ship records of 144 bytes (ballCarryAllowed u16 at 106), a ball (carrier ident
// u16 at 12), a command (reference to the word at 16).
u8 carrier[160];
u8 listHeader[12];
u8 listNode[12];
u8 ships[8 * 144];
u8 ball[16];
u8 aboutCommand[20];
const char aboutWord[] = "about";

constexpr u16 kCarrierIdent = 7;

void buildRecords() {
  fillNoise(carrier, sizeof carrier);
  fillNoise(listHeader, sizeof listHeader);
  fillNoise(listNode, sizeof listNode);
  fillNoise(ships, sizeof ships);
  fillNoise(ball, sizeof ball);
  fillNoise(aboutCommand, sizeof aboutCommand);
  put16(carrier, 0, kCarrierIdent);
  put32(carrier, 4, 0);  // access level 0: a player
  carrier[157] = 0;      // ship 1, which may not carry the ball
  put32(listNode, 0, ref(carrier));
  put32(listNode, 4, 0);  // no next node; its prev is the host's own
  put32(listHeader, 0, ref(listNode));
  for (u32 ship = 0; ship < 8; ++ship)
    put16(ships, ship * 144 + 106, ship == 2 ? 1 : 0);  // ship 3 may
  put16(ball, 12, kCarrierIdent);
  put32(aboutCommand, 16, ref(aboutWord));
}

// ---- Output ----------------------------------------------------------------------------------

u32 length(const char* text) {
  u32 n = 0;
  while (text[n] != '\0') ++n;
  return n;
}
void print(const char* text) {
  u32 written = 0;
  WriteFile(GetStdHandle(static_cast<u32>(-11)), text, length(text), &written, nullptr);
}
void printNumber(u32 value) {
  char digits[12];
  int at = 11;
  digits[at] = '\0';
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  print(digits + at);
}
[[noreturn]] void fail(const char* step, const char* what) {
  print("FAIL: ");
  print(step);
  print(": ");
  print(what);
  print("\n");
  ExitProcess(1);
}
bool same(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

// ---- What the plug-in sends, copied while the callback runs ----------------------------------

struct Answer {
  u32 callback;
  u8 event[40];
  char text[96];  // Report p0 or PlayerMessage p3
};
Answer answers[8];
u32 answerCount = 0;

void record(u32 callback, const BotEvent& event) {
  if (answerCount == 8) return;  // more than any step expects: shows as a wrong count
  Answer& answer = answers[answerCount++];
  answer.callback = callback;
  for (u32 i = 0; i < 40; ++i) answer.event[i] = event.bytes[i];
  const u32 textSlot = get32(event.bytes, 4) == 1 ? 3 : 0;
  const char* text = textAt(event.bytes, 8 + 4 * textSlot);
  u32 n = 0;
  for (; text != nullptr && text[n] != '\0' && n < 95; ++n) answer.text[n] = text[n];
  answer.text[n] = '\0';
}
void __stdcall firstCallback(BotEvent& event) {
  record(1, event);
}
void __stdcall secondCallback(BotEvent& event) {
  record(2, event);
}

// ---- The game --------------------------------------------------------------------------------

TalkFn talk = nullptr;
u32 talkCalls = 0;

void send(const char* step, u32 handle, u32 code, u32 p0 = 0, u32 p1 = 0, u32 p2 = 0) {
  BotEvent event;  // the 8 bytes after the slots are the host's own
  fillNoise(event.bytes, sizeof event.bytes);
  put32(event.bytes, 0, handle);
  put32(event.bytes, 4, code);
  const u32 slots[6] = {p0, p1, p2, 0, 0, 0};
  for (u32 slot = 0; slot < 6; ++slot) put32(event.bytes, 8 + 4 * slot, slots[slot]);
  answerCount = 0;
  ++talkCalls;
  const u32 changed = checkedTalk(talk, &event);
  if (changed & 1) fail(step, "ESP differs after talk (not stdcall with one 4-byte argument?)");
  if (changed & 2) fail(step, "EBX differs after talk");
  if (changed & 4) fail(step, "ESI differs after talk");
  if (changed & 8) fail(step, "EDI differs after talk");
  if (changed & 16) fail(step, "EBP differs after talk");
}

void expectNothing(const char* step) {
  if (answerCount != 0) fail(step, "the plug-in answered an event that needs no answer");
  print("ok: ");
  print(step);
  print("\n");
}

// One answer through `callback`, stamped with `handle`: a Report (code 0, the text in p0) or a
// PlayerMessage (code 1, private type 5 in p0, the player's ident in p2, the text in p3); every
// other slot and the 8 trailing bytes 0.
void expectOne(const char* step, u32 callback, u32 handle, u32 code, u32 ident, const char* text) {
  if (answerCount != 1) fail(step, "expected exactly one answer");
  const Answer& answer = answers[0];
  if (answer.callback != callback) fail(step, "the answer came through another bot's callback");
  if (get32(answer.event, 0) != handle) fail(step, "the answer carries another handle");
  if (get32(answer.event, 4) != code) fail(step, "the answer has another code");
  u32 slots[6] = {};
  if (code == 1) {
    slots[0] = 5;
    slots[2] = ident;
  }
  const u32 textSlot = code == 1 ? 3 : 0;
  for (u32 slot = 0; slot < 6; ++slot) {
    if (slot != textSlot && get32(answer.event, 8 + 4 * slot) != slots[slot]) {
      fail(step, "an answer slot holds an unexpected value");
    }
  }
  if (get32(answer.event, 32) != 0 || get32(answer.event, 36) != 0) {
    fail(step, "the answer's 8 unused bytes are not 0");
  }
  if (!same(answer.text, text)) fail(step, "the answer's text differs");
  print("ok: ");
  print(step);
  print(": ");
  print(answer.text);
  print("\n");
}

// The command line's last word: the DLL's path (no spaces in it).
const char* dllPath() {
  const char* line = GetCommandLineA();
  const char* last = line;
  for (const char* p = line; *p != '\0'; ++p) {
    if (*p == ' ' && p[1] != ' ' && p[1] != '\0') last = p + 1;
  }
  return last;
}

void play() {
  buildRecords();
  const char* path = dllPath();
  void* module = LoadLibraryA(path);
  if (module == nullptr) fail("load", "LoadLibraryA failed");
  talk = reinterpret_cast<TalkFn>(GetProcAddress(module, "?talk@@YGXAAUBotEvent@@@Z"));
  if (talk == nullptr) fail("load", "no export ?talk@@YGXAAUBotEvent@@@Z");

  const u32 version66 = 6U << 16 | 6U;
  send("connect 6.6", 1, 0, version66, reinterpret_cast<u32>(&firstCallback), ref(listHeader));
  expectOne("connect 6.6", 1, 1, 0, 0, "DLL plugin connected.");
  send("settings", 1, 4, ref(ships));
  expectNothing("settings");
  send("ball update", 1, 32, ref(ball));
  expectOne("ball update", 1, 1, 1, kCarrierIdent, "*setship 3");
  send("about", 1, 20, ref(carrier), ref(aboutCommand));
  expectOne("about", 1, 1, 1, kCarrierIdent, "Strellix by Dorvath (strellix@dorvath.invalid)");
  send("connect 7.0", 2, 0, 7U << 16, reinterpret_cast<u32>(&secondCallback), ref(listHeader));
  expectOne("connect 7.0", 2, 2, 0, 0, "DLL plugin cannot connect.  This plugin is out of date.");
  send("about to the refused bot", 2, 20, ref(carrier), ref(aboutCommand));
  expectNothing("about to the refused bot");
  send("disconnect", 1, 1);
  expectOne("disconnect", 1, 1, 0, 0, "DLL plugin disconnected.");

  answerCount = 0;
  if (FreeLibrary(module) == 0) fail("unload", "FreeLibrary failed");
  expectNothing("unload");
  print("msvc-host: ");
  printNumber(talkCalls);
  print(" calls of talk through the export table, every answer and register as expected\n");
}

}  // namespace

extern "C" void start() {
  play();
  ExitProcess(0);
}
