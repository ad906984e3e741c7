// Preloaded into a child process (LD_PRELOAD): every new thread is refused, as a system at its
// limit of processes would refuse it.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
    return EAGAIN;
}
