// Runs a piece of a test on a thread with a small stack, so that a walk
// whose stack use grows with the nesting depth of a document overflows there
// instead of fitting, unnoticed, into the main thread's large stack.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace dedover::test {

namespace detail {
#ifdef _WIN32
inline DWORD WINAPI runFunction(LPVOID fn) {
    (*static_cast<const std::function<void()>*>(fn))();
    return 0;
}
#else
inline void* runFunction(void* fn) {
    (*static_cast<const std::function<void()>*>(fn))();
    return nullptr;
}
#endif
}  // namespace detail

// Runs `fn` on a new thread whose stack holds `bytes`, and waits for it.
inline void runOnStackOf(std::size_t bytes, const std::function<void()>& fn) {
#ifdef _WIN32
    HANDLE thread = CreateThread(nullptr, bytes, detail::runFunction, const_cast<std::function<void()>*>(&fn),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) throw std::runtime_error("CreateThread failed");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
#else
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    const int made = pthread_create(&thread, &attr, detail::runFunction, const_cast<std::function<void()>*>(&fn));
    pthread_attr_destroy(&attr);
    if (made != 0) throw std::runtime_error("pthread_create failed");
    pthread_join(thread, nullptr);
#endif
}

}  // namespace dedover::test
