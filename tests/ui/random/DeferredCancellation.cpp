// Every thread of this test program is cancelled only at a cancellation point. SANE's test
// device reads each page on a thread it cancels asynchronously (sanei_thread asks for
// PTHREAD_CANCEL_ASYNCHRONOUS), also when the page has been read; a cancellation that lands in
// the reader's malloc or free leaves that memory arena locked for ever, and the next thread to use
// the arena, often the next page's reader, hangs with sane_read or sane_cancel waiting on it. One
// scan in some hundreds meets it; the random user scans hundreds of times a run. Deferred, the
// reader is cancelled at its next write to the page's pipe, or ends on its own.
#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int, int* previous) {
    static const auto real = reinterpret_cast<int (*)(int, int*)>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    return real(PTHREAD_CANCEL_DEFERRED, previous);
}
