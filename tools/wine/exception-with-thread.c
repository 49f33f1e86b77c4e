/* The smallest program that shows why a GoogleTest failure in the Windows test programs ends the
 * program after its first message when it runs under wine32 in qemu-i386 (wine 8.0, qemu 7.2, as
 * Debian 12 ships them). Nothing of Strellix is in it.
 *
 * GoogleTest reports each failure with OutputDebugStringA, which raises an exception that wine
 * handles. In a process with a second thread, once an exception has been dispatched, that other
 * thread soon takes a signal that wine reads as "Got unexpected trap -1" (an illegal instruction at
 * an address inside wine), which nothing handles, and wine kills the process. With one thread the
 * same program runs to its end. The fault is qemu's: on a kernel that runs i386 programs itself,
 * the same wine, preloader and prefix run the two-thread case to its end. qemu's alternate signal
 * stacks are per thread (checked with a 32-bit Linux program), so it is not that; which of qemu's
 * signal paths goes wrong is not known.
 *
 *   i686-w64-mingw32-gcc exception-with-thread.c -o exception-with-thread.exe
 *   export WINEDEBUG=-all WINELOADERNOEXEC=1
 *   qemu-i386 /usr/lib/wine/wine-preloader /usr/lib/wine/wine exception-with-thread.exe
 *     prints, exit status 0
 *   qemu-i386 /usr/lib/wine/wine-preloader /usr/lib/wine/wine exception-with-thread.exe thread
 *     prints, then is killed: 137
 *   /usr/lib/wine/wine-preloader /usr/lib/wine/wine exception-with-thread.exe thread
 *     (no qemu, where the kernel runs i386 programs) prints, exit status 0 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static DWORD WINAPI idle(LPVOID unused) {
  (void)unused;
  Sleep(INFINITE);
  return 0;
}

static LONG WINAPI resume(EXCEPTION_POINTERS* exception) {
  (void)exception;
  return EXCEPTION_CONTINUE_EXECUTION;
}

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "thread") == 0) {
    CreateThread(NULL, 0, idle, NULL, 0, NULL);
    Sleep(200); /* the thread is running */
  }
  AddVectoredExceptionHandler(1, resume);
  RaiseException(0xE0000001, 0, 0, NULL);
  printf("after a resumed exception\n");
  fflush(stdout);
  return 0;
}
