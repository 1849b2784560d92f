#pragma once

#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TARVO_FREES_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_FREES_AT_EXIT 1
#endif
#endif

// A job that ends the process right after its work leaves a large tree to the operating system instead of freeing
// it object by object, which takes about as long as loading it. The tree stays reachable, so leak checkers do not
// count it lost; builds with AddressSanitizer free it as usual, so that they still check the freeing.
template <class T> void LeaveToProcessExit(std::unique_ptr<T> owned) {
#ifdef TARVO_FREES_AT_EXIT
    owned.reset();
#else
    static auto* const kept = new std::vector<T*>();
    kept->push_back(owned.release());
#endif
}
